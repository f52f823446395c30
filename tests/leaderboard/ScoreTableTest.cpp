// The score table of the level map: "Loading..." until 75 frames after the
// last web result, then numbered rows of name and score (numbers ending
// where the names begin, scores right-aligned in their column); ten rows at
// most; scrolling by buttons, wheel and arrow keys.
#include <gtest/gtest.h>

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/ScoreTable.h"
#include "leaderboard/ScrollButtons.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

std::string rows(int n) {
  std::string reply;
  for (int i = 1; i <= n; ++i) reply += "P" + std::to_string(i) + "," + std::to_string(1000 - i) + "|";
  return reply;
}

class ScoreTableTest : public ::testing::Test {
 protected:
  // Opens the level map with this list reply and waits until the table shows.
  void open(const std::string& reply) {
    board.reply("tr", reply);
    s.gotoRoom("Level_Map");
    table = s.game().first<ScoreTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 400));
    s.wait(1);
  }
  const DrawCall* at(double dx, double dy) const { return textAt(s, table->x + dx, table->y + dy); }
  std::string textAtRow(double dx, int row) const {
    const DrawCall* c = at(dx, 32.0 * row);
    return c ? c->name : "(none)";
  }
  // The text of a row that ends at dx from the table's x: the row numbers end
  // where the names begin (40), the scores at the end of their column (330).
  const DrawCall* endingAt(double dx, int row) {
    for (const DrawCall* c : s.texts())
      if (std::abs(c->y - (table->y + 32.0 * row)) < 0.01 &&
          std::abs(c->x + s.game().draw().textWidth(c->font, c->name) - (table->x + dx)) < 0.01)
        return c;
    return nullptr;
  }
  std::string numberAt(int row) { return endingAt(40, row) ? endingAt(40, row)->name : "(none)"; }
  std::string scoreAt(int row) { return endingAt(330, row) ? endingAt(330, row)->name : "(none)"; }

  BoardDouble board;
  Scenario s{board.options()};
  ScoreTable* table = nullptr;
};

TEST_F(ScoreTableTest, ShowsLoadingThenNumberedRows) {
  board.reply("tr", rows(3));
  board.hold("tr");
  board.hold("gr");
  s.gotoRoom("Level_Map");
  table = s.game().first<ScoreTable>();
  paced(s, 100);
  ASSERT_NE(at(100, 175), nullptr);
  EXPECT_EQ(at(100, 175)->name, "Loading...") << "no web result yet";
  board.release();
  ASSERT_TRUE(runUntil(s, [&] { return table->name_list.size() == 6 && allAnswered(s); }));
  paced(s, 73);
  EXPECT_EQ(table->dt, 0) << "75 frames after the last reply";
  ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 10));
  s.wait(1);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(numberAt(row), std::to_string(row) + ". ");
    EXPECT_EQ(textAtRow(40, row), "P" + std::to_string(row));
    EXPECT_EQ(scoreAt(row), std::to_string(1000 - row));
    ASSERT_NE(endingAt(40, row), nullptr);
    EXPECT_EQ(endingAt(40, row)->color, kWhite);
  }
  EXPECT_EQ(numberAt(4), "(none)");
  EXPECT_EQ(s.findText("Loading..."), nullptr);
  EXPECT_EQ(board.bodies("tr"), std::vector<std::string>{"f=tr&l=10&gi=1"});
}

TEST_F(ScoreTableTest, DrawsTenOfTwelveRows) {
  open(rows(12));
  EXPECT_EQ(numberAt(10), "10. ");
  EXPECT_EQ(textAtRow(40, 10), "P10");
  EXPECT_EQ(s.findText("11. "), nullptr);
  EXPECT_EQ(s.g().board.liste, 24);
}

TEST_F(ScoreTableTest, ScrollsByWheelKeysAndButtons) {
  open(rows(12));
  const Instance* up = s.game().first<ScrollUpButton>();
  const Instance* down = s.game().first<ScrollDownButton>();
  EXPECT_FALSE(up->visible);
  EXPECT_TRUE(down->visible);

  s.wheel(-1);
  s.wait(1);
  s.key(Key::Down);
  s.wait(2);
  EXPECT_EQ(s.g().board.listc, 4);
  EXPECT_EQ(s.g().board.listd, 2);
  // Rows 3 to 10, the first one row below the table's top; the end stays.
  EXPECT_EQ(numberAt(1), "3. ");
  EXPECT_EQ(textAtRow(40, 1), "P3");
  EXPECT_EQ(numberAt(8), "10. ");
  EXPECT_EQ(numberAt(9), "(none)");
  EXPECT_TRUE(up->visible);

  ASSERT_TRUE(s.tapInstance<ScrollUpButton>());
  EXPECT_EQ(s.g().board.listc, 2);
  s.key(Key::Up);
  s.wait(2);
  EXPECT_EQ(s.g().board.listc, 0);
  EXPECT_FALSE(up->visible);
  s.wheel(1);
  s.wait(2);
  EXPECT_EQ(s.g().board.listc, 0) << "not above the top";

  ASSERT_TRUE(s.tapInstance<ScrollDownButton>());
  EXPECT_EQ(s.g().board.listc, 2);
  for (int i = 0; i < 15; ++i) {
    s.wheel(-1);
    s.wait(1);
  }
  EXPECT_EQ(s.g().board.listc, 22) << "the last row is the lowest first row";
  s.wait(1);
  EXPECT_FALSE(down->visible);
}

TEST_F(ScoreTableTest, AOneRowListDoesNotScroll) {
  open(rows(1));
  EXPECT_FALSE(s.game().first<ScrollDownButton>()->visible);
  s.wheel(-1);
  s.wait(1);
  s.key(Key::Down);
  s.wait(1);
  EXPECT_EQ(s.g().board.listc, 0);
  // A release over a hidden button does nothing either.
  const Instance* down = s.game().first<ScrollDownButton>();
  s.tap(down->x, down->y);
  EXPECT_EQ(s.g().board.listc, 0);
}

TEST_F(ScoreTableTest, AFailedListShowsNoRows) {
  open("");
  EXPECT_EQ(s.findText("1. "), nullptr);
  board.reply("tr", "Not Found,404", 404);
  s.gotoRoom("Level_Map");
  table = s.game().first<ScoreTable>();
  ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 400));
  s.wait(1);
  EXPECT_EQ(s.findText("1. "), nullptr);
  EXPECT_EQ(s.findText("Not Found"), nullptr);
}

struct StyleCase {
  int style;
  const char* firstName;   // the name of the first row drawn
  const char* firstScore;
  int lastRow;             // the row place of the last row drawn
};

// After scrolling down two rows of twelve: each style's rows and numbering.
TEST_F(ScoreTableTest, EachStyleDrawsItsRowsFromTheScrollPosition) {
  const StyleCase cases[] = {
      {1, "P3", "997", 8},   // from the scroll position to row 10
      {2, "P1", "999", 10},  // ten places from the top
      {3, "P3", "999", 8},   // names scrolled, scores from the top
      {4, "P1", "999", 10},
      {5, "P3", "997", 10},  // the window moves with the scrolling
  };
  open(rows(12));
  s.wheel(-1);
  s.wait(1);
  s.wheel(-1);
  s.wait(1);
  auto* controller = s.game().first<LeaderboardController>();
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    controller->settings.tableStyle = c.style;
    s.wait(1);
    EXPECT_EQ(numberAt(1), "3. ") << "numbers count on from the rows scrolled";
    EXPECT_EQ(textAtRow(40, 1), c.firstName);
    EXPECT_EQ(scoreAt(1), c.firstScore);
    EXPECT_NE(textAtRow(40, c.lastRow), "(none)");
    EXPECT_EQ(textAtRow(40, c.lastRow + 1), "(none)");
    EXPECT_EQ(s.drewSprite(sprites::sprTableBack), c.style == 4);
  }
  controller->settings.tableStyle = 2;
  s.wait(1);
  EXPECT_EQ(endingAt(40, 1)->color, (Color{0, 128, 128}));
  EXPECT_EQ(endingAt(40, 10)->color, (Color{255, 0, 0}));
  controller->settings.tableStyle = 6;
  s.wait(1);
  EXPECT_EQ(textAtRow(40, 1), "(none)") << "no such style";
}

}  // namespace
}  // namespace hog::test
