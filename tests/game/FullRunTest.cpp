// A whole run played through the real game, headless: 100 levels cleared by
// tapping the listed objects, the level map between them, the ad fallback
// to the more-games page on the way, and the new run after level 100.
#include <gtest/gtest.h>

#include "tests/harness/Harness.h"

namespace hog::test {
namespace {

// Waits until the predicate holds, at most `frames` frames.
template <class Pred>
bool waitFor(Scenario& s, int frames, Pred pred) {
  for (int i = 0; i < frames && !pred(); ++i) s.wait(1);
  return pred();
}

// Finds every listed object of the level room on screen, then leaves by the notice.
void clearLevel(Scenario& s) {
  ASSERT_TRUE(waitFor(s, 30, [&] { return s.g().scene.start; })) << "the level in " << s.room() << " did not start";
  s.wait(6);  // the entries enable their objects five frames after they appear
  for (int n = 1; n <= 40; ++n) {
    if (!s.game().exists("Code_L1_1_" + std::to_string(n))) continue;
    ASSERT_TRUE(s.tapInstance("Code_L1_" + std::to_string(n))) << "object " << n << " in " << s.room();
    s.wait(1);
  }
  ASSERT_TRUE(waitFor(s, 10, [&] { return s.game().exists("Code_Level_Clear"); })) << "no clear in " << s.room();
  s.wait(26);  // the notice takes taps after 25 frames
  s.tap(480, 320);
  s.wait(1);
}

TEST(FullRun, HundredLevelsClearedThenANewRun) {
  ScenarioOptions options;
  options.seed = 11;
  Scenario s(options);
  const auto firstLayout = s.g().run.random_number;
  ASSERT_EQ(s.room(), "Main_Screen");
  ASSERT_TRUE(s.tapInstance("Code_Play_Button"));
  s.wait(10);

  int cleared = 0, moreGamesVisits = 0;
  for (int step = 0; step < 1000 && !(s.room() == "Level_Map" && s.g().run.level == 101); ++step) {
    const std::string room = s.room();
    if (room.rfind("Level_", 0) == 0 && room != "Level_Map") {
      const int levelBefore = s.g().run.level;
      clearLevel(s);
      if (::testing::Test::HasFatalFailure()) return;
      ++cleared;
      EXPECT_EQ(s.g().run.level, levelBefore + 1);
    } else if (room == "Level_Map") {
      s.wait(12);  // an ad moment may send the player to the more-games page
      if (s.room() == "Level_Map") {
        ASSERT_TRUE(s.tapInstance("Code_Play_Button_LevelMap"));
        s.wait(6);
      }
    } else if (room == "More_Games") {
      ++moreGamesVisits;
      ASSERT_TRUE(s.tapInstance("oMoreGames_Exit"));
      s.wait(2);
    } else {
      FAIL() << "unexpected room " << room;
    }
  }

  EXPECT_EQ(cleared, 100);
  EXPECT_GT(moreGamesVisits, 0);  // no ad is ever ready here, so the page stands in
  // Every find counted: 400 finds from multiplier 1, no wrong taps, and every
  // clear inside the countdown's first second (no time bonus).
  EXPECT_EQ(s.g().run.multiplier, 401);
  EXPECT_EQ(s.g().run.score, 250 * 400 + 100 * (400 * 401 / 2));
  EXPECT_EQ(s.g().board.credits, s.g().run.score);
  ASSERT_EQ(s.g().run.level, 101);
  s.wait(12);
  EXPECT_FALSE(s.game().exists("Code_Play_Button_LevelMap"));
  EXPECT_TRUE(s.g().scene.gameover);

  ASSERT_TRUE(s.tapInstance("Code_Exit_LevelMap"));
  s.wait(12);
  EXPECT_EQ(s.room(), "Main_Screen");
  EXPECT_EQ(s.g().run.level, 1);
  EXPECT_EQ(s.g().run.score, 0);
  EXPECT_EQ(s.g().run.multiplier, 1);
  EXPECT_NE(s.g().run.random_number, firstLayout);
}

}  // namespace
}  // namespace hog::test
