// The fetching displays and the refresh button: pending, the reply, "N/A"
// after 50 frames and a late reply that replaces it; the rank line of the
// refresh button; the panels rebuilt by a refresh; replies that are no
// usable answer.
#include <gtest/gtest.h>

#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

struct DisplayCase {
  const char* kind;
  const char* operation;
  const char* label;
  std::string GlobalState::*value;
};

const DisplayCase kDisplays[] = {
    {"objDrawHighScore", "hs", "High Score: ", &GlobalState::phighscore},
    {"objDrawHighScoreGlobal", "os", "Leaderboard High Score: ", &GlobalState::ghighscore},
    {"objDrawRank", "gr", "Leaderboard Ranking: ", &GlobalState::rank},
};

// A display made on the main screen (the rank display draws in the test build with `test` 2).
void makeDisplay(Scenario& s, const DisplayCase& c) {
  s.g().test = 2;
  s.game().create(c.kind, 40, 300);
}

TEST(FetchingDisplays, ShowNAAfter50FramesUntilALateReplyReplacesIt) {
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(c.kind);
    BoardDouble board;
    board.reply(c.operation, "4200");
    board.hold(c.operation);
    Scenario s(board.options());
    makeDisplay(s, c);
    EXPECT_EQ(s.g().*c.value, "e");
    s.wait(49);
    EXPECT_NE(s.findText(c.label), nullptr) << "the label alone while pending";
    EXPECT_TRUE(s.game().exists("objLoading"));
    s.wait(1);
    EXPECT_EQ(s.g().*c.value, "N/A");
    s.wait(1);
    EXPECT_NE(s.findText(std::string(c.label) + "N/A"), nullptr);
    EXPECT_FALSE(s.game().exists("objLoading"));

    board.release();
    ASSERT_TRUE(runUntil(s, [&] { return s.findText(std::string(c.label) + "4200") != nullptr; }));
  }
}

TEST(FetchingDisplays, AReplyInTimeIsShownBehindTheLabel) {
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(c.kind);
    BoardDouble board;
    board.reply(c.operation, "17");
    Scenario s(board.options());
    makeDisplay(s, c);
    ASSERT_TRUE(runUntil(s, [&] { return s.findText(std::string(c.label) + "17") != nullptr; }, 45));
    const DrawCall* line = s.findText(std::string(c.label) + "17");
    EXPECT_EQ(line->x, 40);
    EXPECT_EQ(line->y, 300);
    EXPECT_FALSE(s.game().exists("objLoading"));
    ASSERT_TRUE(runUntil(s, [&] { return !board.bodies(c.operation).empty(); }));
  }
}

TEST(FetchingDisplays, TheLoadingIndicatorStandsBehindTheLabel) {
  BoardDouble board;
  board.hold("hs");
  Scenario s(board.options());
  s.game().create("objDrawHighScore", 0, 300);
  const Instance* indicator = s.game().first("objLoading");
  ASSERT_NE(indicator, nullptr);
  EXPECT_DOUBLE_EQ(indicator->x, s.game().draw().textWidth("default", "High Score: ") + 26);
  EXPECT_EQ(indicator->y, 300);
}

struct BadReply {
  const char* what;
  std::string text;
  int status;
};

const BadReply kBadReplies[] = {
    {"empty", "", 200},
    {"an error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", 200},
    {"a failed request's page", "<html>Internal Server Error</html>", 500},
    {"huge", std::string(200000, '9'), 200},
    {"several lines", "12\nWarning: database busy", 200},
};

TEST(BadReplies, LeaveTheDisplaysOnNAAndTheRowCountOnZero) {
  for (const BadReply& r : kBadReplies) {
    SCOPED_TRACE(r.what);
    BoardDouble board;
    for (const char* op : {"hs", "os", "gr", "cr", "tr"}) board.reply(op, r.text, r.status);
    Scenario s(board.options());
    s.g().test = 2;
    s.game().create("objDrawHighScore", 40, 100);
    s.game().create("objDrawHighScoreGlobal", 40, 130);
    s.game().create("objDrawRank", 40, 160);
    s.game().create("objRowCount", 40, 190);
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    paced(s, 50);
    EXPECT_NE(s.findText("High Score: N/A"), nullptr);
    EXPECT_NE(s.findText("Leaderboard High Score: N/A"), nullptr);
    EXPECT_NE(s.findText("Leaderboard Ranking: N/A"), nullptr);
    EXPECT_NE(s.findText("Rows in database: 0"), nullptr);
  }
}

TEST(BadReplies, GiveAnEmptyTable) {
  for (const BadReply& r : kBadReplies) {
    SCOPED_TRACE(r.what);
    BoardDouble board;
    board.reply("tr", r.text, r.status);
    Scenario s(board.options());
    s.gotoRoom("Level_Map");
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    paced(s, 76);
    EXPECT_EQ(s.findText("Loading..."), nullptr);
    EXPECT_EQ(s.findText("1. "), nullptr);
  }
}

TEST(RowCount, ShowsZeroUntilItsReplyThenTheCount) {
  BoardDouble board;
  board.reply("cr", "42");
  board.hold("cr");
  Scenario s(board.options());
  s.game().create("objRowCount", 40, 190);
  s.wait(1);
  const DrawCall* line = s.findText("Rows in database: 0");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->color, kRed);
  board.release();
  ASSERT_TRUE(runUntil(s, [&] { return s.findText("Rows in database: 42") != nullptr; }));
  EXPECT_EQ(board.bodies("cr"), std::vector<std::string>{"f=cr"});
}

TEST(PlainDisplays, NameAndIdShowOnlyInTestMode) {
  Scenario s;
  s.game().create("objGsController", 0, 0);
  s.g().uname = "Ann";
  s.g().uid = 4711;  // after the controller made the player's id
  s.game().create("objDrawUsername", 10, 10);
  s.game().create("objDraw_ID", 10, 40);
  s.game().create("objDrawScore", 10, 70);
  s.wait(1);
  EXPECT_EQ(s.findText("Ann"), nullptr);
  EXPECT_EQ(s.findText("User ID = 4711"), nullptr);
  EXPECT_NE(s.findText("Score: 0"), nullptr);
  s.g().test = 1;
  s.wait(1);
  ASSERT_NE(s.findText("Ann"), nullptr);
  EXPECT_EQ(s.findText("Ann")->color, kBlue);
  EXPECT_NE(s.findText("User ID = 4711"), nullptr);
}

// ---- the refresh button ----

const DrawCall* rankLine(Scenario& s) {
  for (const DrawCall* c : s.texts())
    if (c->name.rfind("Your Rank : ", 0) == 0) return c;
  return nullptr;
}

TEST(RefreshButton, ShowsTheRankOrTheOfflineMessage) {
  BoardDouble board;
  board.reply("gr", "12");
  board.hold("gr");
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  const Instance* button = s.game().first("Code_Refresh_LevelMap");
  ASSERT_NE(button, nullptr);
  s.wait(1);
  ASSERT_NE(rankLine(s), nullptr);
  EXPECT_EQ(rankLine(s)->name, "Your Rank : ");

  s.wait(50);
  const DrawCall* offline = rankLine(s);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->name, "Your Rank : Check Internet Connection or Enter Name");
  EXPECT_EQ(offline->x, button->x - 325);
  EXPECT_EQ(offline->y, button->y - 30);
  EXPECT_EQ(offline->xscale, 0.75);
  EXPECT_TRUE(s.drewSprite("spr_refresh"));

  board.release();  // 60 frames and more after the request
  ASSERT_TRUE(runUntil(s, [&] { return rankLine(s) && rankLine(s)->name == "Your Rank : 12"; }));
  EXPECT_EQ(rankLine(s)->x, button->x - 280);
  EXPECT_EQ(rankLine(s)->y, button->y - 15);
  EXPECT_EQ(rankLine(s)->xscale, 1);
}

TEST(RefreshButton, RebuildsThePanels10FramesAfterTheLastTap) {
  BoardDouble board;
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  paced(s, 61);  // the table may go from now on
  const char* panels[] = {"objPlayerName", "objDrawScoreTable", "Code_Best_Score_LM", "objDrawRank"};
  const size_t ranksAsked = board.bodies("gr").size();
  const Instance* button = s.game().first("Code_Refresh_LevelMap");
  s.clearSoundLog();

  s.press(button->x, button->y);
  s.wait(1);
  EXPECT_EQ(s.g().refresh, 1);
  for (const char* kind : panels) EXPECT_FALSE(s.game().exists(kind)) << kind;
  EXPECT_EQ(s.soundLog(), std::vector<std::string>{"play Click"});
  s.release();
  s.wait(3);
  s.press(button->x, button->y);  // again, 4 frames after the first tap: both waits start over
  s.wait(1);
  s.release();
  s.wait(4);
  EXPECT_EQ(s.g().refresh, 1);
  s.wait(1);
  EXPECT_EQ(s.g().refresh, 0);
  s.wait(4);
  for (const char* kind : panels) EXPECT_FALSE(s.game().exists(kind)) << kind;
  s.wait(1);
  for (const char* kind : panels) EXPECT_EQ(s.game().count(kind), 1) << kind;
  EXPECT_TRUE(runUntil(s, [&] { return board.bodies("gr").size() == ranksAsked + 1 && board.bodies("tr").size() == 2; }))
      << "the rebuilt panels fetch afresh";
}

TEST(RefreshButton, AYoungTableStaysAndGetsASecondOne) {
  Scenario s;
  s.gotoRoom("Level_Map");
  s.wait(20);
  ASSERT_TRUE(s.tapInstance("Code_Refresh_LevelMap"));
  EXPECT_EQ(s.game().count("objDrawScoreTable"), 1);
  EXPECT_FALSE(s.game().exists("objPlayerName"));
  s.wait(10);
  EXPECT_EQ(s.game().count("objDrawScoreTable"), 2);
  const auto tables = s.game().all("objDrawScoreTable");
  EXPECT_EQ(tables[0]->x, tables[1]->x);
  EXPECT_EQ(tables[0]->y, tables[1]->y);
}

}  // namespace
}  // namespace hog::test
