// The leaderboard's texts on the level map stay in their places, whatever
// the names and replies: each name fits its column of the table (cut with an
// ellipsis), the row numbers stand in a column of their own, the greeting
// ends inside the card, the rank line inside its box, and the loading
// indicator stands beside the value it waits for. Widths are measured with
// the game's fonts; the places are checked on the drawn pixels too.
#include <gtest/gtest.h>

#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/RefreshButton.h"
#include "leaderboard/ScoreTable.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

constexpr const char* kEllipsis = "\u2026";

// Legal names: 14 characters at most, any letters.
const std::vector<std::string> kNames = {
    "WWWWWWWWWWWWWW", "Ann Lee", "\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9\u00c9",
    "mmmmmmmmmmmmmm", "WWWWWWWWW W W", "a", "<3 Ann", "Zo\u00eb \u017b\u00f3\u0142\u0107", "MMMMMMMMMMMMMM",
    "W.W.W.W.W.W.W."};

// The dark board behind the table's rows, in the level map's picture (the
// card around it is light: the white texts must stay on the board).
constexpr double kBoardLeft = 515, kBoardRight = 880;

// A pixel of the white texts (the level map's boards are dark).
bool whiteAt(const Pixels& p, int x, int y) {
  const std::uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
  return c[0] > 150 && c[1] > 150 && c[2] > 150;
}

// White pixels in the rectangle [x1, x2) x [y1, y2) of the port, less an inner one.
int whiteIn(const Pixels& p, Rect area, Rect except = {}) {
  int n = 0;
  for (int y = static_cast<int>(area.top); y < area.bottom; ++y)
    for (int x = static_cast<int>(area.left); x < area.right; ++x)
      if (!except.contains(x, y) && whiteAt(p, x, y)) ++n;
  return n;
}

// The names with scores from the board's ceiling down to four digits.
std::string listOf(const std::vector<std::string>& names) {
  const char* scores[] = {"9317700", "512000", "99000", "8000", "7000", "6500", "6000", "5000", "4000", "3000"};
  std::string reply;
  for (size_t i = 0; i < names.size(); ++i) reply += names[i] + "," + scores[i % 10] + "|";
  return reply;
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(LevelMapLayout, EveryNameFitsItsColumnAndTheNumbersStandInTheirOwn) {
  BoardDouble board;
  board.reply("tr", listOf(kNames));
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  auto* table = s.game().first<ScoreTable>();
  ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 400));
  s.wait(1);
  Draw& draw = s.game().draw();
  const double nameX = table->x + 40, scoreEnd = table->x + 330;
  Pixels port;
  ASSERT_TRUE(s.readPort(port));
  for (size_t i = 0; i < kNames.size(); ++i) {
    const std::string& full = kNames[i];
    SCOPED_TRACE(full);
    const double rowY = table->y + 32.0 * (i + 1);
    // The score ends at its column's end; the name ends 10 pixels before the score.
    const DrawCall* name = textAt(s, nameX, rowY);
    ASSERT_NE(name, nullptr);
    const DrawCall* score = nullptr;
    for (const DrawCall* c : s.texts())
      if (std::abs(c->y - rowY) < 0.01 && std::abs(c->x + draw.textWidth(c->font, c->name) - scoreEnd) < 0.01)
        score = c;
    ASSERT_NE(score, nullptr);
    EXPECT_LE(nameX + draw.textWidth(name->font, name->name), score->x - 10) << name->name;
    if (draw.textWidth(name->font, full) <= score->x - 10 - nameX) {
      EXPECT_EQ(name->name, full);
    } else {
      ASSERT_TRUE(name->name.size() > 3 && name->name.ends_with(kEllipsis)) << name->name;
      const std::string kept = name->name.substr(0, name->name.size() - 3);
      EXPECT_TRUE(startsWith(full, kept)) << name->name;
      EXPECT_NE(kept.back(), ' ');
    }
    // The number ends where the name begins; no text in the gaps before the
    // name and before the score; all on the dark board.
    const std::string number = std::to_string(i + 1) + ". ";
    const DrawCall* numberCall = nullptr;
    for (const DrawCall* c : s.texts())
      if (c->name == number && std::abs(c->y - rowY) < 0.01) numberCall = c;
    ASSERT_NE(numberCall, nullptr);
    EXPECT_DOUBLE_EQ(numberCall->x + draw.textWidth(numberCall->font, number), nameX);
    EXPECT_EQ(whiteIn(port, {nameX - 6, rowY, nameX - 1, rowY + 30}), 0);
    EXPECT_EQ(whiteIn(port, {score->x - 9, rowY, score->x - 1, rowY + 30}), 0);
    EXPECT_GT(numberCall->x, kBoardLeft);
    EXPECT_LT(scoreEnd, kBoardRight);
  }
}

TEST(LevelMapLayout, ScoresPastEightDigitsAreDrawnWholeAndSmallerInTheirColumn) {
  const std::string scores[] = {"9007199254740991", "123456789012", "99999999", "9414300"};
  BoardDouble board;
  std::string reply;
  for (const std::string& score : scores) reply += "Ann," + score + "|";
  board.reply("tr", reply);
  Scenario s(board.options());
  s.gotoRoom("Level_Map");
  auto* table = s.game().first<ScoreTable>();
  ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 400));
  s.wait(1);
  Draw& draw = s.game().draw();
  const double scoreEnd = table->x + 330, longest = 140;
  for (const std::string& score : scores) {
    SCOPED_TRACE(score);
    const DrawCall* shown = s.findText(score);
    ASSERT_NE(shown, nullptr) << "every digit";
    const double width = draw.textWidth(shown->font, score) * shown->xscale;
    EXPECT_NEAR(shown->x + width, scoreEnd, 0.01);
    EXPECT_LE(width, longest + 0.01);
    EXPECT_EQ(shown->xscale < 1, draw.textWidth(shown->font, score) > longest);
  }
}

TEST(LevelMapLayout, TheGreetingEndsInsideTheCard) {
  Scenario s;
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    s.g().board.uname = name;
    s.gotoRoom("Level_Map");
    s.wait(1);
    const Instance* panel = s.game().first<NamePanel>();
    const DrawCall* greeting = nullptr;
    for (const DrawCall* c : s.texts())
      if (startsWith(c->name, "Hello ")) greeting = c;
    ASSERT_NE(greeting, nullptr);
    EXPECT_LE(greeting->x + s.game().draw().textWidth(greeting->font, greeting->name), panel->x + 370);
    EXPECT_TRUE(greeting->name == "Hello " + name || greeting->name.ends_with(kEllipsis)) << greeting->name;
  }
}

// The lines of white text in an area: bands of rows with white pixels, apart.
int linesIn(const Pixels& p, Rect area) {
  int lines = 0;
  bool inLine = false;
  for (int y = static_cast<int>(area.top); y < area.bottom; ++y) {
    const bool white = whiteIn(p, {area.left, static_cast<double>(y), area.right, y + 1.0}) > 0;
    if (white && !inLine) ++lines;
    inLine = white;
  }
  return lines;
}

struct RankCase {
  const char* what;
  std::string reply;  // the rank the board answers
  bool held;          // the answer does not come: the rank stays pending
  int lines;          // of the rank line in its box
};

TEST(LevelMapLayout, TheRankLineStaysInItsBoxWithTheIndicatorBesideIt) {
  const RankCase cases[] = {
      {"pending", "12", true, 1},
      {"a rank", "12", false, 1},
      {"no rank: the offline message", "N/A", false, 2},
      {"the longest reply shown", std::string(32, '8'), false, 1},
  };
  // A port pixel on a 667 x 375 phone, in CSS pixels; the least text size read there with ease.
  constexpr double kPhoneScale = 375.0 / 640, kLeastPhoneText = 14;
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoardDouble board;
    board.reply("gr", c.reply);
    if (c.held) board.hold("gr");
    Scenario s(board.options());
    s.gotoRoom("Level_Map");
    const auto* button = s.game().first<RefreshButton>();
    ASSERT_TRUE(runUntil(s, [&] { return c.held ? s.game().frameCount() > 20 : allAnswered(s); }));
    s.wait(2);
    const Rect box = button->rankBox();
    Pixels port;
    ASSERT_TRUE(s.readPort(port));
    EXPECT_GT(whiteIn(port, box), 100) << "the line is drawn";
    // Around the box, over the bottom strip, up to the button: nothing white.
    const Rect around{box.left - 15, 549, box.right, 640};
    EXPECT_EQ(whiteIn(port, around, box), 0);
    EXPECT_EQ(linesIn(port, box), c.lines);
    for (const DrawCall* text : s.texts()) {
      if (!text->name.starts_with("Your Rank : ")) continue;
      EXPECT_GE(s.game().draw().fontPointSize(text->font) * text->yscale * kPhoneScale, kLeastPhoneText) << text->name;
    }

    const Instance* indicator = s.game().first<LoadingSprite>();
    EXPECT_EQ(indicator != nullptr, c.held) << "an indicator only while the rank is asked for";
    if (indicator) {
      const Rect b = indicator->bbox();
      EXPECT_TRUE(b.left >= box.left && b.right <= box.right && b.top >= box.top && b.bottom <= box.bottom);
      const double labelEnd = box.left + RefreshButton::kRankPadding +
                              s.game().draw().textWidth("hud", "Your Rank : ");
      EXPECT_GT(b.left, labelEnd);
    }
    board.release();
  }
}

}  // namespace
}  // namespace hog::test
