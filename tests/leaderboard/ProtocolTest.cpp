// The leaderboard protocol as the game speaks it: every request body byte
// for byte as the server receives it, the splitting and list parsing of the
// replies, and the player id on the wire.
#include <functional>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "leaderboard/Protocol.h"
#include "rules/Wire.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

// One row of the request table: send makes the call and hands back the request's id, and body
// builds the expected text. The body is a function because the wire id depends on a setting that
// is read only once a game exists.
struct RequestCase {
  const char* what;
  std::function<int(Game&)> send;
  std::function<std::string(const std::string& u)> body;  // given the wire id of uid 123
};

// All cases run in one game against one board, so each is judged by the body it adds to those
// already received. Requests that carry no player ignore the wire id passed to body.
TEST(LeaderboardRequests, BodiesReachTheServerByteForByte) {
  const RequestCase cases[] = {
      {"list", [](Game& g) { return gsGet_List(g, 10); }, [](auto&) { return "f=tr&l=10&gi=1"; }},
      {"lowest", [](Game& g) { return gsLowest_Score(g); }, [](auto&) { return "f=ls&gi=1"; }},
      {"board's best", [](Game& g) { return gsGlobal_Highest_Score(g); }, [](auto&) { return "f=os&gi=1"; }},
      {"player's best", [](Game& g) { return gsPlayer_Highest_Score(g, 123); },
       [](auto& u) { return "f=hs&u=" + u + "&gi=1"; }},
      {"rank", [](Game& g) { return gsGet_Rank(g, 123); }, [](auto& u) { return "f=gr&u=" + u + "&gi=1"; }},
      {"row count", [](Game& g) { return gsGet_RowCount(g); }, [](auto&) { return "f=cr"; }},
      {"check id", [](Game& g) { return gsCheck_ID(g, 123); }, [](auto& u) { return "f=ci&u=" + u + "&gi=1"; }},
      {"single record", [](Game& g) { return gsInsert_Record_S(g, "Ann", "4200", 123); },
       [](auto& u) { return "f=si&n=Ann&s=4200&u=" + u + "&gi=1"; }},
      {"multi record", [](Game& g) { return gsInsert_Record_M(g, "Ann", "4200", 123); },
       [](auto& u) { return "f=mi&n=Ann&s=4200&u=" + u + "&gi=1"; }},
      {"replace row", [](Game& g) { return gsReplace_Row(g, "Ann", "4200", 123, "3"); },
       [](auto& u) { return "f=re&n=Ann&s=4200&u=" + u + "&r=3&gi=1"; }},
      // Every value is percent-encoded, the name's bytes one by one.
      {"space", [](Game& g) { return gsInsert_Record_S(g, "Ann Lee", "10", 123); },
       [](auto& u) { return "f=si&n=Ann%20Lee&s=10&u=" + u + "&gi=1"; }},
      {"form characters", [](Game& g) { return gsInsert_Record_S(g, "a&n=b+c%", "10", 123); },
       [](auto& u) { return "f=si&n=a%26n%3Db%2Bc%25&s=10&u=" + u + "&gi=1"; }},
      {"list characters", [](Game& g) { return gsInsert_Record_M(g, "#1,|x", "10", 123); },
       [](auto& u) { return "f=mi&n=%231%2C%7Cx&s=10&u=" + u + "&gi=1"; }},
      {"non-ASCII", [](Game& g) { return gsInsert_Record_S(g, "Zoë 😀", "10", 123); },
       [](auto& u) { return "f=si&n=Zo%C3%AB%20%F0%9F%98%80&s=10&u=" + u + "&gi=1"; }},
      {"unreserved", [](Game& g) { return gsReplace_Row(g, "A-z_0.9~", "7", 123, "a b"); },
       [](auto& u) { return "f=re&n=A-z_0.9~&s=7&u=" + u + "&r=a%20b&gi=1"; }},
  };
  BoardDouble board;
  Scenario s(board.options());
  // A player id travels multiplied by the game's idFactor, so the expected text is computed from
  // the same setting. With a factor of 7, for example, 123 would go out as 861.
  const std::string u = std::to_string(123 * s.game().settings().idFactor);
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before sending, so that the wait below is for this case's own body and not for one
    // left by an earlier case.
    const size_t before = board.bodies().size();
    const int id = c.send(s.game());
    EXPECT_GT(id, 0);
    // Must be an ASSERT: without a new body, back() would return the previous case's text, or be
    // undefined on an empty list in the first case.
    ASSERT_TRUE(runUntil(s, [&] { return board.bodies().size() == before + 1; }));
    EXPECT_EQ(board.bodies().back(), c.body(u));
  }
}

TEST(LeaderboardRequests, EachRequestGetsItsOwnId) {
  BoardDouble board;
  Scenario s(board.options());
  std::set<int> ids;
  // Five identical requests are made with no wait between them. The set drops duplicates, so a
  // single reused id would leave fewer than five entries.
  for (int i = 0; i < 5; ++i) ids.insert(gsGet_RowCount(s.game()));
  EXPECT_EQ(ids.size(), 5u);
}

struct SplitCase {
  const char* text;
  char separator;
  std::vector<std::string> pieces;
};

// A separator closes the piece before it, even an empty one, while text after the last separator
// counts only if there is some. So "," gives one empty piece, ",," gives two and an empty text
// gives none.
TEST(LeaderboardReplies, SplittingKeepsInnerEmptyPiecesButNoTrailingOne) {
  const SplitCase cases[] = {
      {"a,b,", ',', {"a", "b"}},
      {",a", ',', {"", "a"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"", ',', {}},
      {",", ',', {""}},
      {",,", ',', {"", ""}},
      {"abc", ',', {"abc"}},
      {"a|b,c", '|', {"a", "b,c"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gsString_Explode(c.text, c.separator), c.pieces);
  }
}

// name_list is flat: names at even places, scores at odd ones, so two rows make four entries.
struct ListCase {
  const char* reply;
  std::vector<std::string> name_list;
};

// Rows end at '|' and fields at ','. A row always adds exactly two entries, with "" for a missing
// field, which keeps names and scores in step: "AA" gives a name and an empty score, and a leading
// '|' gives a row of two empty entries.
TEST(LeaderboardReplies, ListRepliesBecomeNameAndScorePairs) {
  const ListCase cases[] = {
      {"AA,300|BB,200|", {"AA", "300", "BB", "200"}},
      {"AA,300|BB,200", {"AA", "300", "BB", "200"}},
      {"AA", {"AA", ""}},
      {"|AA,300", {"", "", "AA", "300"}},
      {"CC,DD,500", {"CC", "DD"}},      // a comma in a name splits it
      {"AA,300,x,y|", {"AA", "300"}},   // further fields are ignored
      {",300", {"", "300"}},
      {"", {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(gsParseList(c.reply), c.name_list);
  }
}

// A result lists the request id, a status (0 for success, -1 for failure), the HTTP code and the
// text. The last id passed to each call is the one being waited for.
TEST(LeaderboardReplies, ReplyOperationsActOnlyOnTheirOwnSuccessfulRequest) {
  GlobalState g;
  // Both values start pending and the row count at 4, so a result that is wrongly accepted shows
  // as a change.
  g.board.rank = g.board.lowscore = Fetched();
  g.board.rowcount = 4;

  // Two different reasons to be ignored: the first result answers request 7 while 8 is awaited,
  // the second has the right id but a failed status.
  gsGet_Rank_Result(g, {7, 0, 200, "12"}, 8);
  gsLowest_Score_Result(g, {7, -1, 500, "150,7"}, 7);
  EXPECT_EQ(g.board.rank.text(), "e");
  EXPECT_EQ(g.board.lowscore.text(), "e");
  // The row count comes back as a number whichever request the result answers.
  EXPECT_EQ(gsGet_RowCount_Result(g, {7, 0, 200, "99"}, 8), 4);

  // The same texts are now accepted. Of the lowest score's "150,7" only the part before the comma
  // is kept.
  gsGet_Rank_Result(g, {8, 0, 200, "12"}, 8);
  gsLowest_Score_Result(g, {7, 0, 200, "150,7"}, 7);
  EXPECT_EQ(g.board.rank, Fetched::answered("12"));
  EXPECT_EQ(g.board.lowscore, Fetched::answered("150"));
  EXPECT_EQ(gsGet_RowCount_Result(g, {8, 0, 200, "99"}, 8), 99);
  EXPECT_EQ(g.board.rowcount, 99);

  // Filled beforehand, so that rows left alone can be told from rows cleared.
  std::vector<std::string> rows{"old", "1"};
  gsGet_List_Result({5, 0, 200, "AA,300"}, 6, rows);
  EXPECT_EQ(rows, (std::vector<std::string>{"old", "1"}));
  // The error text would parse as a name and a score, so the status has to be checked before the
  // text is.
  gsGet_List_Result({6, -1, 500, "Internal Error,500"}, 6, rows);
  EXPECT_TRUE(rows.empty()) << "a failed list request shows no rows";
}

// The state line writes a fetched value as the text the game has always
// shown there: "e" pending, "N/A" timed out, an answer as it came (the
// board's own "N/A" and an empty lowest score too).
TEST(LeaderboardReplies, TheStateLineWritesFetchedValuesAsTheirTexts) {
  const std::pair<Fetched, const char*> cases[] = {
      {Fetched(), "e"},
      {Fetched::timedOut(), "N/A"},
      {Fetched::answered("12"), "12"},
      {Fetched::answered("N/A"), "N/A"},
      {Fetched::answered(""), ""},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    GlobalState g;
    // All four fields get the same value, so each text is checked in every field; the field's name
    // in the message tells which one differs.
    g.board.rank = g.board.phighscore = g.board.ghighscore = g.board.lowscore = value;
    nlohmann::ordered_json state;
    g.toJson(state);
    for (const char* field : {"rank", "phighscore", "ghighscore", "lowscore"}) EXPECT_EQ(state[field], text) << field;
  }
}

struct ListReplyCase {
  const char* what;
  std::string text;
  std::vector<std::string> name_list;
};

// Markup signs alone do not make a reply a page: the first case starts with '<' and still gives
// three rows. Line breaks do rule a list out, even between well-formed rows, and so does a length
// of 16385 characters, one more than 16 * 1024.
TEST(LeaderboardReplies, ListRepliesAreRowsUnlessTheyAreNoList) {
  const ListReplyCase cases[] = {
      {"names holding <", "<3 Ann,900|Bo<b>,800|Cy>,700", {"<3 Ann", "900", "Bo<b>", "800", "Cy>", "700"}},
      {"a one-line page", "<html><body><h1>502 Bad Gateway</h1></body></html>", {}},
      {"a page between spaces", "  <p>Service unavailable</p> ", {}},
      {"a page on several lines", "<html>\n<body>Maintenance</body>\n</html>", {}},
      {"rows on several lines", "AA,300\nBB,200", {}},
      {"too long", std::string(16 * 1024 + 1, '9'), {}},
  };
  for (const ListReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Old rows are present each time, so the empty expectations also prove that a successful reply
    // holding no list clears the table.
    std::vector<std::string> rows{"old", "1"};
    gsGet_List_Result({6, 0, 200, c.text}, 6, rows);
    EXPECT_EQ(rows, c.name_list);
  }
}

TEST(PlayerId, StaysBelowTheExactRangeAndGoesOutAsAMultipleOfTheFactor) {
  Random random(1);
  // A fixed seed makes every run draw the same ids, so a failure can be repeated.
  random.setFixedSeed(3);
  for (const long long factor : {1LL, 7LL, 1000003LL}) {
    for (int i = 0; i < 200; ++i) {
      const std::int64_t id = gsCreate_ID(random, factor);
      ASSERT_TRUE(gsValidId(id, factor)) << id;
      ASSERT_LE(id * factor, wire::kMaxWireId);
    }
  }
  EXPECT_FALSE(gsValidId(-1, 7));
  // The smallest id too large for a factor of 7: the division rounds down, so one more always
  // overshoots. With a limit of 100 it would be 100 / 7 + 1 = 15, and 15 * 7 = 105.
  EXPECT_FALSE(gsValidId(wire::kMaxWireId / 7 + 1, 7));
}

}  // namespace
}  // namespace hog::test
