// The start gate: a level room starts only with exactly the instances it is
// built with (one more while the studio logo shows).
#include <functional>

#include "ads/StudioLogo.h"
#include "level/EndNotice.h"
#include "level/LevelExitButton.h"
#include "level/SceneDecoration.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

class EveryRoom : public LevelTest, public ::testing::WithParamInterface<int> {};

// The flag is read one frame before the gate and again on it, so a level that starts early fails
// as surely as one that never starts.
TEST_P(EveryRoom, StartsAtTheGate) {
  open("Level_" + std::to_string(GetParam()));
  s.wait(kGateFrames - 1);
  EXPECT_FALSE(s.g().scene.start) << "not before the gate";
  s.wait(1);
  EXPECT_TRUE(s.g().scene.start) << "live instances at the gate: " << s.game().instanceCount();
  EXPECT_TRUE(s.game().exists<StudioLogo>());
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryRoom, ::testing::Range(1, 11));

struct GateCase {
  const char* name;
  bool removeLogo;
  int extra;  // instances added (+) or removed (-) before the gate
  bool starts;
};

class GateCount : public LevelTest, public ::testing::WithParamInterface<GateCase> {};

// While the logo shows, two counts pass: the room as built and one fewer. Once it is gone, only
// the room's own count does. The same total can therefore differ in outcome: a decoration standing
// in for the removed logo keeps the level from starting.
TEST_P(GateCount, StartsOnlyAtTheExactCount) {
  const GateCase& c = GetParam();
  open("Level_5");
  s.wait(1);  // the logo is made in the room's first step
  ASSERT_TRUE(s.game().exists<StudioLogo>());
  if (c.removeLogo) s.game().destroyAll<StudioLogo>();
  // At most one of these loops runs, as a negative bound ends the other at once. Removing needs
  // that many decorations in the room, two in the -2 case.
  for (int i = 0; i < c.extra; ++i) s.game().create<SceneDecoration>(0, 0);
  for (int i = 0; i < -c.extra; ++i) s.game().destroy(s.game().first<SceneDecoration>());
  // One frame was spent on making the logo, so four more reach the gate at frame 5.
  s.wait(kGateFrames - 1);
  EXPECT_EQ(s.g().scene.start, c.starts ? 1 : 0) << c.name << ": " << s.game().instanceCount() << " live";
}

INSTANTIATE_TEST_SUITE_P(Counts, GateCount,
                         ::testing::Values(GateCase{"as built, logo showing", false, 0, true},
                                           GateCase{"one more, logo showing", false, 1, false},
                                           GateCase{"one fewer, logo showing (the plain count)", false, -1, true},
                                           GateCase{"two fewer, logo showing", false, -2, false},
                                           GateCase{"logo gone", true, 0, true},
                                           GateCase{"logo gone, one more", true, 1, false},
                                           GateCase{"logo gone, one fewer", true, -1, false}),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(LevelTest, ALevelThatDidNotStartCannotBePlayedButStillTimesOut) {
  open("Level_2");
  // One instance too many while the logo shows, so the gate's count fails and the level stays
  // unstarted.
  s.game().create<SceneDecoration>(0, 0);
  // The 15 extra frames are those after which wrong taps normally count, so the missing mark below
  // comes from the failed start and not from tapping too early.
  s.wait(kGateFrames + 15);
  ASSERT_FALSE(s.g().scene.start);
  ASSERT_TRUE(find(7));
  EXPECT_EQ(manager().find, 4);
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 0);
  s.answerYes();
  ASSERT_TRUE(s.tapInstance<LevelExitButton>());
  EXPECT_FALSE(s.g().scene.gameover) << "the exit asks nothing";
  s.clearSoundLog();
  fastForward(9);
  s.wait(1);
  for (const std::string& line : s.soundLog()) EXPECT_NE(line, "loop Timers");
  // The clock still ticks in an unstarted level: set to one second, its next tick reaches 0 and
  // ends the game.
  fastForward(0);
  EXPECT_TRUE(s.g().scene.gameover);
  EXPECT_TRUE(s.game().exists<GameOverNotice>());
}

}  // namespace
}  // namespace hog::test
