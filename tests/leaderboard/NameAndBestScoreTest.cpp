// The level map's name panel and best-score panel: naming the player
// through the text dialog, the cut to a name the board takes, the best score
// settled when the map opens and submitted once the player has a name, and a
// best whose submission failed kept until the board takes it.
#include <algorithm>

#include <gtest/gtest.h>

#include "leaderboard/BestScorePanel.h"
#include "leaderboard/NamePanel.h"
#include "shell/LevelMapTexts.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

// Taps the name panel's first line.
void tapNamePanel(Scenario& s) {
  const Instance* panel = s.game().first<NamePanel>();
  ASSERT_NE(panel, nullptr);
  s.tap(panel->x + 10, panel->y + 10);
}

struct NameCase {
  const char* answer;  // "" with cancelled: the dialog is cancelled
  bool cancelled;
  const char* uname;
};

TEST(NamePanel, TakesAConfirmedNonEmptyNameCutTo14Characters) {
  const NameCase cases[] = {
      {"Ann", false, "Ann"},
      {"Alexander the Great", false, "Alexander the "},
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜ", false, "ÄÖÜäöüßÄÖÜäöüß"},  // characters, not bytes
      // Only names the board takes (rules/PlayerName.h): no control character, UTF-8.
      {"Ann\tLee", false, "Ann Lee"},
      {"Bo\xC2\x85", false, "Bo "},
      {"Zo\xC3", false, "Zo\uFFFD"},
      {"", false, "Enter Name"},
      {"Bob", true, "Enter Name"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.answer);
    Scenario s;
    s.gotoRoom("Level_Map");
    c.cancelled ? s.answerCancel() : s.answerText(c.answer);
    tapNamePanel(s);
    s.wait(3);
    EXPECT_EQ(s.g().board.uname, c.uname);
  }
}

TEST(NamePanel, AsksAgainAfterACancelAndNeverOnceNamed) {
  Scenario s;
  s.gotoRoom("Level_Map");
  const Instance* panel = s.game().first<NamePanel>();
  s.wait(1);
  ASSERT_NE(s.findText("Hello Player."), nullptr);
  EXPECT_EQ(textAt(s, panel->x, panel->y + 25)->name, "Tap Here to Enter Name.");

  s.answerCancel();
  tapNamePanel(s);
  s.wait(3);
  s.answerText("Ann#Lee");
  tapNamePanel(s);
  s.wait(3);
  ASSERT_EQ(s.g().board.uname, "Ann#Lee");
  const DrawCall* greeting = textAt(s, panel->x, panel->y + 10);
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(greeting->name, "Hello Ann#Lee");

  s.answerText("Someone Else");
  tapNamePanel(s);
  s.wait(3);
  EXPECT_EQ(s.g().board.uname, "Ann#Lee") << "a name once given is kept";
}

TEST(NamePanel, CutsALongSavedNameInTheNextFrame) {
  Scenario s;
  s.g().board.uname = "A name of twenty chr";
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().board.uname, "A name of twen");
}

struct BestCase {
  const char* what;
  const char* name;
  std::int64_t score, credits;
  std::int64_t creditsAfter;
  bool submitted;
};

TEST(BestScorePanel, SettlesTheBestAndSubmitsItOnlyWithAName) {
  const BestCase cases[] = {
      {"no name, new best", "Enter Name", 500, 300, 500, false},
      {"named, new best", "Ann Lee", 500, 300, 500, true},
      {"named with a control character, sent as the board takes it", "Ann\x01Lee", 500, 300, 500, true},
      {"named, equal score", "Ann Lee", 300, 300, 300, false},
      {"named, lower score", "Ann Lee", 200, 300, 300, false},
      {"named, past one pass's most", "Ann Lee", 9'414'300, 9'317'700, 9'414'300, true},
      {"named, the highest score kept", "Ann Lee", rules::kMaxScore, 300, rules::kMaxScore, true},
  };
  for (const BestCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoardDouble board;
    Scenario s(board.options());
    openLevelMapAfterClear(s, c.score, c.credits, c.name);
    EXPECT_EQ(s.g().board.credits, c.creditsAfter) << "settled when the map opens";
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    const auto sent = board.bodies("si");
    if (c.submitted) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], "f=si&n=Ann%20Lee&s=" + std::to_string(c.score) +
                             "&u=" + std::to_string(s.g().board.uid * s.game().settings().idFactor) + "&gi=1");
    } else {
      EXPECT_TRUE(sent.empty());
    }
    s.wait(1);
    const Instance* panel = s.game().first<BestScorePanel>();
    // At the panel, every digit, drawn smaller when the number is wider than
    // the panel's column (and then a little lower, centred on its line).
    const DrawCall* best = nullptr;
    for (const DrawCall* t : s.texts())
      if (t->x == panel->x && t->y >= panel->y && t->y < panel->y + 20) best = t;
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->name, std::to_string(c.creditsAfter));
    EXPECT_LE(s.game().draw().textWidth(best->font, best->name) * best->xscale, kLevelMapValueWidth + 0.01);
  }
}

TEST(BestScorePanel, AfterNamingOnlyALaterHigherScoreIsSent) {
  BoardDouble board;
  Scenario s(board.options());
  openLevelMapAfterClear(s, 500, 300, "Enter Name");
  s.answerText("Ann");
  tapNamePanel(s);
  s.wait(3);
  s.gotoRoom("Level_Map");  // again, same score
  ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
  EXPECT_TRUE(board.bodies("si").empty());
  openLevelMapAfterClear(s, 650, s.g().board.credits, s.g().board.uname);
  ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
  ASSERT_EQ(board.bodies("si").size(), 1u);
  EXPECT_NE(board.bodies("si")[0].find("&s=650&"), std::string::npos);
}

TEST(BestScorePanel, KeepsAFailedSubmissionUntilTheBoardTakesIt) {
  BoardDouble board;
  board.reply("si", "storage error", 500);
  Scenario s(board.options());
  constexpr std::int64_t kBest = 5'000'000'000;  // wider than 32 bits
  openLevelMapAfterClear(s, kBest, 100, "Ann");
  ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
  ASSERT_EQ(board.bodies("si").size(), 1u);

  // The next level map, even with no new best, sends it again.
  s.gotoRoom("Level_Map");
  ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
  ASSERT_EQ(board.bodies("si").size(), 2u);
  EXPECT_EQ(board.bodies("si")[1], board.bodies("si")[0]);

  // It outlives a restart of the program, and goes once the board took it.
  board.reply("si", "1");
  ScenarioOptions options = board.options();
  options.dataDir = s.dataDir();
  {
    Scenario later(options);
    later.g().board.credits = kBest;
    later.g().board.uname = "Ann";
    later.gotoRoom("Level_Map");
    ASSERT_TRUE(runUntil(later, [&] { return allAnswered(later); }));
    ASSERT_EQ(board.bodies("si").size(), 3u);
    EXPECT_NE(board.bodies("si")[2].find("&s=5000000000&"), std::string::npos);
    later.gotoRoom("Level_Map");
    ASSERT_TRUE(runUntil(later, [&] { return allAnswered(later); }));
    EXPECT_EQ(board.bodies("si").size(), 3u) << "accepted: not sent again";
  }
}

// A pending best goes again at the next level map while the board may
// take it later (429, a 5xx); a refusal for good (any other 4xx) drops it,
// with a line in the debug log.
TEST(BestScorePanel, DropsAPendingBestOnlyWhenTheBoardRefusesItForGood) {
  struct Case {
    int status;
    bool kept;
  };
  for (const Case c : {Case{429, true}, Case{500, true}, Case{503, true}, Case{400, false}, Case{404, false},
                       Case{413, false}, Case{499, false}}) {
    SCOPED_TRACE("HTTP " + std::to_string(c.status));
    BoardDouble board;
    board.reply("si", "no", c.status);
    Scenario s(board.options());
    openLevelMapAfterClear(s, 7000, 100, "Ann");
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    s.gotoRoom("Level_Map");
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));
    EXPECT_EQ(board.bodies("si").size(), c.kept ? 2u : 1u);
    const auto& log = s.game().log().lines();
    const auto dropped = std::ranges::count_if(log, [&](const std::string& line) {
      return line.find("7000") != std::string::npos &&
             line.find("refused for good (HTTP " + std::to_string(c.status)) != std::string::npos;
    });
    EXPECT_EQ(dropped, c.kept ? 0 : 1);
  }
}

}  // namespace
}  // namespace hog::test
