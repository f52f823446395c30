// Leaving a level early: the exit button and the Back key ask first.
#include <algorithm>

#include "level/Countdown.h"
#include "level/EndNotice.h"
#include "level/LevelExitButton.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

// Matches a whole line such as "play Click", never part of one, anywhere in the log. Tests
// therefore clear the log before the tap whose sounds they look for.
bool logged(const Scenario& s, const std::string& line) {
  const auto& log = s.soundLog();
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(LevelTest, ExitAnsweredYesFailsTheLevelAndLeavesThirtyFramesLater) {
  play();
  s.answerYes();
  ASSERT_TRUE(s.tapInstance<LevelExitButton>());  // pressed in the first of these two frames
  EXPECT_TRUE(s.g().scene.gameover);
  EXPECT_TRUE(s.game().exists<GameOverNotice>());
  EXPECT_FALSE(s.game().exists<Countdown>());
  // The tap took two frames with its press in the first, so this wait ends 29 frames after the
  // press and the single frame below makes 30.
  s.wait(28);
  EXPECT_EQ(s.room(), "Level_3");
  s.wait(1);
  EXPECT_EQ(s.room(), "Level_Map") << "30 frames after the answer, without a tap";
  EXPECT_EQ(s.g().scene.bonustime, 0);
}

TEST_F(LevelTest, ExitAnsweredNoGoesOnWithTheWarningSoundStopped) {
  s.g().options.muted = SoundSetting::On;
  play();
  // With nine seconds left "Timers" is already sounding; without that, finding it silent after the
  // answer would prove nothing.
  fastForward(9);
  ASSERT_TRUE(s.game().sound().playing("Timers"));
  s.clearSoundLog();
  s.answerNo();
  ASSERT_TRUE(s.tapInstance<LevelExitButton>());
  EXPECT_TRUE(logged(s, "play Click"));
  EXPECT_TRUE(logged(s, "stop Timers"));
  EXPECT_EQ(s.game().first<LevelExitButton>()->image_index, 1) << "the pressed image stays";
  s.wait(120);
  EXPECT_EQ(s.room(), "Level_3");
  EXPECT_FALSE(s.g().scene.gameover);
  EXPECT_TRUE(s.g().scene.start);
  EXPECT_FALSE(s.game().sound().playing("Timers"));
  ASSERT_TRUE(find(7));
  EXPECT_EQ(manager().find, 3) << "the level goes on";
}

TEST_F(LevelTest, ExitAfterAClearAsksNothingButTheBackKeyStillDoes) {
  play();
  for (int n : kListed) ASSERT_TRUE(find(n));
  ASSERT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  s.clearSoundLog();
  // The exit tap must leave this answer unused. Had it asked, the Yes would have set gameover
  // before the Back key was pressed.
  s.answerYes();
  ASSERT_TRUE(s.tapInstance<LevelExitButton>());
  EXPECT_FALSE(s.g().scene.gameover) << "no question after the end";
  EXPECT_TRUE(logged(s, "play Click"));
  EXPECT_TRUE(logged(s, "stop Timers"));

  s.key(Key::Backspace);  // takes the Yes queued above
  s.wait(1);
  EXPECT_TRUE(s.g().scene.gameover);
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_FALSE(s.game().exists<GameOverNotice>()) << "one end notice only";
  s.wait(30);
  EXPECT_EQ(s.room(), "Level_Map");
}

TEST_F(LevelTest, TheBackKeyAnsweredNoChangesNothing) {
  play();
  s.answerNo();
  s.key(Key::Backspace);
  // Forty frames outlast the 30 that a Yes takes to leave the level, so a delayed room change
  // would show up here.
  s.wait(40);
  EXPECT_FALSE(s.g().scene.gameover);
  EXPECT_EQ(s.room(), "Level_3");
}

}  // namespace
}  // namespace hog::test
