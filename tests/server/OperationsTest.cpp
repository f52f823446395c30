// Every leaderboard operation over real HTTP, on each store: what it answers
// and what it does to the records.
#include "StoreKinds.h"

namespace hog::server::test {
namespace {

TEST_P(BoardTest, EmptyBoardAnswers) {
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "");
  EXPECT_EQ(text("f=ls&gi=1"), "0");
  EXPECT_EQ(text("f=os&gi=1"), "0");
  EXPECT_EQ(text("f=hs&u=" + u(5) + "&gi=1"), "0");
  EXPECT_EQ(text("f=gr&u=" + u(5) + "&gi=1"), "N/A");
  EXPECT_EQ(text("f=ci&u=" + u(5) + "&gi=1"), "0");
  EXPECT_EQ(text("f=cr"), "0");
}

TEST_P(BoardTest, ListRanksByScoreThenByArrival) {
  text(submit("si", "Cleo", 300, 1));
  text(submit("si", "Dara", 500, 2));
  text(submit("si", "Eli", 300, 3));  // ties with Cleo, came later
  text(submit("si", "Finn", 100, 4));

  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Dara,500|Cleo,300|Eli,300|Finn,100");
  EXPECT_EQ(text("f=tr&l=2&gi=1"), "Dara,500|Cleo,300");
  EXPECT_EQ(text("f=tr&l=0&gi=1"), "");
  const std::pair<long long, const char*> ranks[] = {{2, "1"}, {1, "2"}, {3, "3"}, {4, "4"}, {9, "N/A"}};
  for (auto [player, rank] : ranks) EXPECT_EQ(text("f=gr&u=" + u(player) + "&gi=1"), rank) << player;
  EXPECT_EQ(text("f=os&gi=1"), "500");
  EXPECT_EQ(text("f=hs&u=" + u(1) + "&gi=1"), "300");
  EXPECT_EQ(text("f=ci&u=" + u(1) + "&gi=1"), "1");
  EXPECT_EQ(text("f=cr"), "4");
}

TEST_P(BoardTest, SingleModeKeepsOneRecordWithTheBestScoreAndTheLatestName) {
  text(submit("si", "Gus", 400, 1));
  text(submit("si", "Hana", 400, 2));
  text(submit("si", "Gus2", 200, 1));  // lower: renames only
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Gus2,400|Hana,400");
  EXPECT_EQ(text("f=hs&u=" + u(1) + "&gi=1"), "400");

  text(submit("si", "Gus3", 400, 1));  // equal: renames only, keeps its place
  EXPECT_EQ(text("f=gr&u=" + u(1) + "&gi=1"), "1");

  // A raised score counts from when it was reached: Gus now reaches 450
  // after Hana has, so Hana's 450 ranks first.
  text(submit("si", "Hana", 450, 2));
  text(submit("si", "Gus", 450, 1));
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Hana,450|Gus,450");
  EXPECT_EQ(text("f=cr"), "2");
}

TEST_P(BoardTest, MultiModeKeepsEverySubmission) {
  text(submit("mi", "Ivy", 100, 1));
  text(submit("mi", "Ivy", 300, 1));
  text(submit("mi", "Jon", 200, 2));
  text(submit("mi", "Ivy", 100, 1));
  EXPECT_EQ(text("f=cr"), "4");
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Ivy,300|Jon,200|Ivy,100|Ivy,100");
  EXPECT_EQ(text("f=hs&u=" + u(1) + "&gi=1"), "300");
  EXPECT_EQ(text("f=gr&u=" + u(1) + "&gi=1"), "1");  // the player's best record
  EXPECT_EQ(text("f=gr&u=" + u(2) + "&gi=1"), "2");

  // Single mode after multi mode raises the player's best record only.
  text(submit("si", "Ivy", 350, 1));
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Ivy,350|Jon,200|Ivy,100|Ivy,100");
}

TEST_P(BoardTest, LowestScoreIsTheLastRowOfAFullBoard) {
  for (int player = 1; player <= 9; ++player) text(submit("si", "P", player * 100, player));
  EXPECT_EQ(text("f=ls&gi=1"), "0");  // nine rows: any score gets on
  text(submit("si", "P", 50, 10));
  EXPECT_EQ(text("f=ls&gi=1"), "50");
  text(submit("si", "P", 70, 11));
  EXPECT_EQ(text("f=ls&gi=1"), "70");
}

TEST_P(BoardTest, ReplaceAddressesThePlayersOwnRecords) {
  text(submit("mi", "Kai", 500, 1));
  text(submit("mi", "Kai", 200, 1));
  text(submit("mi", "Lea", 300, 2));

  EXPECT_EQ(text(submit("re", "Kai", 100, 1) + "&r=2"), "1");  // Kai's second best, 200
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Kai,500|Lea,300|Kai,100");
  EXPECT_EQ(text(submit("re", "Kaj", 600, 1) + "&r=1"), "1");
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Kaj,600|Lea,300|Kai,100");
  EXPECT_EQ(text("f=gr&u=" + u(2) + "&gi=1"), "2");

  for (const char* row : {"3", "0"}) {
    Answer answer = post(submit("re", "Kai", 900, 1) + "&r=" + row);
    EXPECT_EQ(answer.status, 404) << row;
  }
  EXPECT_EQ(post(submit("re", "Mo", 900, 3) + "&r=1").status, 404);  // no record at all
  EXPECT_EQ(text("f=tr&l=10&gi=1"), "Kaj,600|Lea,300|Kai,100");
}

TEST_P(BoardTest, NamesWithRowSeparatorsKeepTheListIntact) {
  text(submit("si", "A%2CB%7CC", 300, 1));  // "A,B|C"
  text(submit("si", "%7C%2C", 200, 2));     // "|,"
  text(submit("si", "Zed", 100, 3));
  std::string list = text("f=tr&l=10&gi=1");
  EXPECT_EQ(list, "A\u201AB\u00A6C,300|\u00A6\u201A,200|Zed,100");
  // The game's own reading of the list: rows at "|", fields at ",".
  EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 2);
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 3);
}

TEST_P(BoardTest, NamesAreStoredAsGiven) {
  text(submit("si", "%C3%89mile+%23%F0%9F%8E%AF", 300, 1));  // "Émile #🎯"
  EXPECT_EQ(text("f=tr&l=1&gi=1"), "\u00C9mile #\U0001F3AF,300");
  ASSERT_EQ(server_.store().top(1).size(), 1u);
  text(submit("si", "A%2CB", 300, 1));
  EXPECT_EQ(server_.store().top(1)[0].name, "A,B");
  // The longest name, read back as it was checked.
  std::string euros, sent;
  for (int i = 0; i < 14; ++i) euros += "\u20AC", sent += "%E2%82%AC";
  text(submit("si", sent, 200, 2));
  EXPECT_EQ(text("f=tr&l=2&gi=1"), "A\u201AB,300|" + euros + ",200");
}

TEST_P(BoardTest, TopScoreCanBeSubmitted) {
  text(submit("si", "Max", rules::kMaxScore, 1));
  EXPECT_EQ(text("f=os&gi=1"), std::to_string(rules::kMaxScore));
  EXPECT_EQ(text("f=gr&u=" + u(1) + "&gi=1"), "1");
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardTest, ::testing::Values(StoreKind::sqlite, StoreKind::redis), storeName);

}  // namespace
}  // namespace hog::server::test
