// A whole run played through the real game, headless: 100 levels cleared by
// tapping the listed objects, the level map between them, the ad fallback
// to the more-games page on the way, and the new run after level 100.
#include <gtest/gtest.h>

#include "shell/LevelMapControls.h"
#include "shell/MainScreenControls.h"
#include "tests/harness/Harness.h"

namespace hog::test {
namespace {

TEST(FullRun, HundredLevelsClearedThenANewRun) {
  ScenarioOptions options;
  options.seed = 11;
  Scenario s(options);
  const auto firstLayout = s.g().run.random_number;
  ASSERT_EQ(s.room(), "Main_Screen");
  ASSERT_TRUE(s.tapInstance<PlayButton>());
  s.wait(10);

  int cleared = 0, moreGamesVisits = 0;
  for (int step = 0; step < 1000 && !(s.room() == "Level_Map" && s.g().run.level == 101); ++step) {
    const std::string room = s.room();
    const int levelBefore = s.g().run.level;
    const std::string failed = playRunStep(s);
    ASSERT_EQ(failed, "");
    if (room == "More_Games") ++moreGamesVisits;
    if (room.rfind("Level_", 0) == 0 && room != "Level_Map") {
      ++cleared;
      EXPECT_EQ(s.g().run.level, levelBefore + 1);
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
  EXPECT_FALSE(s.game().exists<LevelMapPlayButton>());
  EXPECT_TRUE(s.g().scene.gameover);

  ASSERT_TRUE(s.tapInstance<LevelMapExitButton>());
  s.wait(12);
  EXPECT_EQ(s.room(), "Main_Screen");
  EXPECT_EQ(s.g().run.level, 1);
  EXPECT_EQ(s.g().run.score, 0);
  EXPECT_EQ(s.g().run.multiplier, 1);
  EXPECT_NE(s.g().run.random_number, firstLayout);
}

}  // namespace
}  // namespace hog::test
