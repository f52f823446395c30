// The one-minute countdown: its display, the warning sound, the time-out, the
// clock stopped by a hint, a clear in the very frame of the time-out, and the
// clock standing still while the app is in the background.
#include <algorithm>
#include <cstdio>

#include "SpriteNames.h"
#include "ads/StudioLogo.h"
#include "level/Countdown.h"
#include "level/EndNotice.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

// Counts whole lines that match exactly, which lets the tests tell a sound started once from one
// started again.
int count(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

class CountdownTest : public LevelTest {
 protected:
  // Finds the clock by its font and its exact place on the HUD, so other texts cannot be mistaken
  // for it. With no such text in the drawn frame the result is "(none)".
  std::string shown() {
    for (const DrawCall* c : s.texts())
      if (c->font == "timer" && c->x == s.g().hud.timerx && c->y == s.g().hud.timery) return c->name;
    return "(none)";
  }
};

// A second is 60 frames. "00" stands for frames 1 to 59, "59" appears at frame 60 and "01" at
// frame 3540, and the time-out falls on frame 3600.
TEST_F(CountdownTest, ShowsZeroZeroThenFiftyNineDownToOneAndFailsAtTheMinute) {
  s.g().options.muted = SoundSetting::On;
  open("Level_6");
  s.clearSoundLog();
  s.wait(1);
  EXPECT_EQ(shown(), "00");
  s.wait(58);
  EXPECT_EQ(shown(), "00") << "frame 59";
  for (int left = 59; left >= 1; --left) {
    // Only the frame that is inspected needs drawing; the 59 before it run with drawing off.
    s.game().setDrawEnabled(false);
    // The first pass waits for nothing here, because the 1 + 58 frames above have already been
    // spent.
    s.wait(left == 59 ? 0 : 59);
    s.game().setDrawEnabled(true);
    s.wait(1);
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02d", left);
    ASSERT_EQ(shown(), expected) << "at " << 60 - left << " s";
    // The log is not cleared inside the loop, so the count must stay at 1 from nine seconds left
    // onwards; a restarted warning would make it 2.
    EXPECT_EQ(count(s.soundLog(), "loop Timers"), left <= 9 ? 1 : 0) << left << " s left";
    EXPECT_FALSE(s.g().scene.gameover);
  }
  s.wait(59);
  EXPECT_FALSE(s.g().scene.gameover);
  EXPECT_TRUE(s.game().exists<Countdown>());
  s.wait(1);
  EXPECT_TRUE(s.g().scene.gameover) << "60 seconds after the countdown was made";
  EXPECT_EQ(s.g().scene.bonustime, 0);
  EXPECT_FALSE(s.game().exists<Countdown>());
  EXPECT_TRUE(s.game().exists<GameOverNotice>());
  EXPECT_GE(count(s.soundLog(), "stop Timers"), 1);
  s.wait(25);
  s.tap(480, 300);
  EXPECT_EQ(s.room(), "Level_Map");
}

TEST_F(CountdownTest, TheStudioLogoNeverHidesIt) {
  play();
  const Instance* logo = s.game().first<StudioLogo>();
  const SpriteInfo* art = s.game().sprites().find(sprites::spr_logo);
  ASSERT_TRUE(logo && art) << "the logo shows at the start of every level";
  Draw& draw = s.game().draw();
  // The text's width depends on its digits, so the box is measured anew for each sample.
  for (const char* seconds : {"00", "59", "48"}) {
    const double left = s.g().hud.timerx, top = s.g().hud.timery;
    const double right = left + draw.textWidth("timer", seconds), bottom = top + draw.textHeight("timer", seconds);
    ASSERT_GT(right, left);
    // A sprite is placed by its origin, so the origin is subtracted to get the picture's top left
    // corner.
    const double logoLeft = logo->x - art->xorigin, logoTop = logo->y - art->yorigin;
    // Two boxes are apart if one lies wholly to the left, right, above or below the other;
    // touching edges count as apart.
    const bool apart = right <= logoLeft || left >= logoLeft + art->w || bottom <= logoTop || top >= logoTop + art->h;
    EXPECT_TRUE(apart) << seconds << " at " << left << "," << top;
  }
}

TEST_F(CountdownTest, TheWarningFollowsTheSoundSettingAndNeverRestarts) {
  s.g().options.muted = SoundSetting::On;
  play();
  s.clearSoundLog();
  fastForward(9);
  EXPECT_EQ(count(s.soundLog(), "loop Timers"), 1);
  EXPECT_TRUE(s.game().sound().playing("Timers"));
  s.g().options.muted = SoundSetting::Silent;
  s.wait(1);
  EXPECT_FALSE(s.game().sound().playing("Timers"));
  // Turning the sound back on must not bring the warning back: two seconds later it is still
  // silent and the log still holds a single start.
  s.g().options.muted = SoundSetting::On;
  s.wait(120);
  EXPECT_FALSE(s.game().sound().playing("Timers"));
  EXPECT_EQ(count(s.soundLog(), "loop Timers"), 1);
}

// Minimised, hidden or sent away, the game stands still: the clock keeps its
// second and the frames to the next one, the warning is held, not stopped;
// back in front both go on from there.
TEST_F(CountdownTest, StandsStillWhileTheAppIsInTheBackground) {
  s.g().options.muted = SoundSetting::On;
  play();
  fastForward(9);
  Countdown* t = timer();
  // alarm[0] holds the frames left until the next tick, so both the second and its unfinished part
  // are compared after the pause.
  const int seconds = t->seconds, nextTick = t->alarm[0];
  s.clearSoundLog();
  s.hide(5 * kFrameRate);
  EXPECT_EQ(t->seconds, seconds);
  EXPECT_EQ(t->alarm[0], nextTick);
  EXPECT_EQ(s.soundLog(), std::vector<std::string>{"pause"});
  EXPECT_TRUE(s.game().sound().playing("Timers")) << "held, not stopped";
  // Runs to one frame before the remembered tick, so a clock that had lost or gained even one
  // frame in the background would fail here or just below.
  s.wait(nextTick - 1);
  EXPECT_EQ(t->seconds, seconds);
  s.wait(1);
  EXPECT_EQ(t->seconds, seconds - 1);
  EXPECT_EQ(s.soundLog(), (std::vector<std::string>{"pause", "resume"}));
  EXPECT_FALSE(s.g().scene.gameover);
}

TEST_F(CountdownTest, SilentWhileTheSoundIsOff) {
  s.g().options.muted = SoundSetting::Silent;
  play();
  s.clearSoundLog();
  fastForward(9);
  EXPECT_EQ(count(s.soundLog(), "loop Timers"), 0);
}

TEST_F(CountdownTest, AStoppedClockNeverFailsAndPaysNoBonus) {
  play();
  s.g().scene.timerkill = true;
  s.wait(1);
  EXPECT_FALSE(s.game().exists<Countdown>());
  s.game().setDrawEnabled(false);
  // One second longer than the full minute, so a clock still running unseen would have timed out.
  s.wait(61 * kFrameRate);
  s.game().setDrawEnabled(true);
  EXPECT_FALSE(s.g().scene.gameover);
  for (int n : kListed) ASSERT_TRUE(find(n));
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_EQ(s.g().scene.bonustime, 0);
}

TEST_F(CountdownTest, AClearInTheFirstSecondEarnsNoBonus) {
  s.g().run.score = 0;
  s.g().run.multiplier = 1;
  play();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(find(kListed[i]));
  // minutes is still 1 until the first tick, so this shows that the three finds have not used up
  // the opening second.
  ASSERT_EQ(timer()->minutes, 1) << "still in the first second";
  ASSERT_TRUE(find(kListed[3]));
  ASSERT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_EQ(s.g().scene.bonustime, 0);
  EXPECT_EQ(s.g().run.score, 350 + 450 + 550 + 650);
}

TEST_F(CountdownTest, TheLastFindInTheFrameOfTheTimeOutClearsTheLevel) {
  s.g().run.score = 0;
  s.g().run.multiplier = 1;
  play();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(find(kListed[i]));
  Countdown* t = timer();
  // Sets the clock to its last second, so that the next tick is the time-out itself.
  t->minutes = 0;
  t->seconds = 1;
  t->alarm[0] = 2;  // the tick falls in the frame after the press, with the object's removal
  ASSERT_TRUE(find(kListed[3]));
  EXPECT_FALSE(s.game().exists<Countdown>());
  EXPECT_EQ(manager().find, 0);
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_FALSE(s.g().scene.gameover);
  EXPECT_EQ(s.g().scene.bonustime, 0);
  EXPECT_EQ(s.g().run.score, 350 + 450 + 550 + 650);
  EXPECT_TRUE(s.game().exists<LevelClearNotice>());
  EXPECT_FALSE(s.game().exists<GameOverNotice>());
  // Gives a late game-over notice 30 more frames in which to appear beside the level-clear one.
  s.wait(30);
  EXPECT_FALSE(s.game().exists<GameOverNotice>()) << "one end notice only";
}

}  // namespace
}  // namespace hog::test
