// The main screen's controls and the help screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "SpriteNames.h"
#include "shell/MainScreenControls.h"
#include "shell/Permutation.h"
#include "shell/RunLayout.h"
#include "tests/harness/Harness.h"
#include "tests/shell/SaveFolder.h"

namespace hog {
namespace {

using test::Key;
using test::SaveFolder;
using test::Scenario;
using test::ScenarioOptions;

// Where Main_Screen puts its controls.
constexpr double kPlayX = 480, kPlayY = 360;
constexpr double kHelpX = 480, kHelpY = 470;
constexpr double kSoundX = 890, kSoundY = 570;
constexpr double kExitX = 70, kExitY = 570;

// The frame of a sprite in the last frame drawn; -1 when it was not drawn.
int shownFrame(const Scenario& s, const std::string& sprite) {
  // Returns the first match in drawing order. Since 0 is a real frame, callers must compare with
  // -1 to learn that a sprite is missing.
  for (const DrawCall& c : s.drawn())
    if (c.kind == DrawCall::Sprite && c.name == sprite) return c.frame;
  return -1;
}

// Counts from the last clearSoundLog(), so a test that wants the clicks of one press has to clear
// the log first. Just the exact line counts; other sounds do not.
int clicks(const Scenario& s) { return static_cast<int>(std::count(s.soundLog().begin(), s.soundLog().end(), "play Click")); }

// Presses at a point and lets go after the press frame; returns after the press frame.
void pressAndLetGo(Scenario& s, double x, double y) {
  s.press(x, y);
  s.wait(1);
  // No frame runs after the release here. The game sees it in the first frame the test waits for
  // next, and frame counts in the tests start from the press frame.
  s.release();
}

TEST(MainScreen, PlayOpensTheCurrentLevelsRoomTenFramesAfterThePress) {
  Scenario s;
  s.g().run.level = 23;
  // Looked up before the press, so the test compares with what level 23 led to at that moment.
  const std::string room = *roomForLevel(s.g());
  s.clearSoundLog();
  pressAndLetGo(s, kPlayX, kPlayY);
  EXPECT_EQ(clicks(s), 1);
  EXPECT_EQ(shownFrame(s, sprites::spr_play_button), 1);
  // Nine frames after the press frame the room is still the old one; the tenth changes it. The
  // delay lets the player see the pressed button.
  s.wait(9);
  EXPECT_EQ(s.room(), "Main_Screen");
  s.wait(1);
  EXPECT_EQ(s.room(), room);
}

TEST(MainScreen, PlayAfterTheLastLevelStartsANewRun) {
  Scenario s;
  // A reference to the game's live state, so the checks at the end read the values the new run has
  // set.
  GlobalState& g = s.g();
  // 101 is what the level map leaves behind after level 100: a complete run with no level left to
  // play.
  g.run.level = 101;
  g.run.score = 98000;
  g.run.multiplier = 40;
  const auto oldObjects = g.run.random_number;
  pressAndLetGo(s, kPlayX, kPlayY);
  s.wait(10);
  EXPECT_EQ(g.run.level, 1);
  EXPECT_EQ(g.run.score, 0);
  EXPECT_EQ(g.run.multiplier, 1);
  EXPECT_TRUE(isPermutation(g.run.random_number));
  EXPECT_NE(g.run.random_number, oldObjects);
  // The new run starts at level 1, whose room number is entry 1 of the newly dealt order.
  EXPECT_EQ(s.room(), "Level_" + std::to_string(g.run.random_level[1]));
}

TEST(MainScreen, PlayWithoutARoomForTheLevelStays) {
  Scenario s;
  s.g().run.level = 4;
  // Level 4 takes its room from entry 4, and 0 names no room. Play must then do nothing rather
  // than go to a room that does not exist.
  s.g().run.random_level[4] = 0;
  pressAndLetGo(s, kPlayX, kPlayY);
  // Twice the usual delay of ten frames, so a late room change would be noticed.
  s.wait(20);
  EXPECT_EQ(s.room(), "Main_Screen");
}

TEST(MainScreen, HelpOpensTheHelpScreenTenFramesAfterThePress) {
  Scenario s;
  // Drops what was played while the game started, so that only the press is counted.
  s.clearSoundLog();
  pressAndLetGo(s, kHelpX, kHelpY);
  EXPECT_EQ(clicks(s), 1);
  EXPECT_EQ(shownFrame(s, sprites::spr_help_button), 1);
  s.wait(9);
  EXPECT_EQ(s.room(), "Main_Screen");
  s.wait(1);
  EXPECT_EQ(s.room(), "Help_Screen");
}

TEST(MainScreen, AHelpPressStillHeldOnTheHelpScreenReturnsAtOnce) {
  Scenario s;
  s.press(kHelpX, kHelpY);
  // The press frame and the ten after it. The button is deliberately not let go.
  s.wait(11);
  EXPECT_EQ(s.room(), "Help_Screen");
  // The help screen takes a held press as a touch, so one frame is enough to go back.
  s.wait(1);
  EXPECT_EQ(s.room(), "Main_Screen");
}

TEST(MainScreen, ControlsHighlightWhileThePointerIsOverThem) {
  Scenario s;
  s.move(kExitX, kExitY);
  s.wait(1);
  EXPECT_EQ(shownFrame(s, sprites::spr_exit_button), 1);
  s.move(kHelpX, kHelpY);
  s.wait(1);
  // Leaving a control must put frame 0 back, while the one now under the pointer takes frame 1.
  EXPECT_EQ(shownFrame(s, sprites::spr_exit_button), 0);
  EXPECT_EQ(shownFrame(s, sprites::spr_help_button), 1);
}

TEST(MainScreen, TheSoundControlShowsFrameZeroForItsFirstTwentyFiveFrames) {
  SaveFolder dir;
  // In the file 0 stands for sound off. Writing it before the scenario is made gives a control
  // that begins life with sound already off.
  dir.writeRaw("[Options]\nmuted = 0\n");
  Scenario s(dir.scenario());  // the control is made now
  ASSERT_EQ(s.g().options.muted, SoundSetting::Silent);
  // Frame 0 is what the control shows with sound on, so for these 24 frames it does not follow the
  // setting. From the 25th on it shows frame 2, sound off.
  s.wait(24);
  EXPECT_EQ(shownFrame(s, sprites::spr_sound_button), 0);
  s.wait(1);
  EXPECT_EQ(shownFrame(s, sprites::spr_sound_button), 2);
}

TEST(MainScreen, SwitchingSoundOffClicksSwitchingItOnIsSilent) {
  Scenario s;
  // Past the first twenty-five frames, in which the control shows frame 0 whatever the setting is.
  s.wait(30);
  s.clearSoundLog();
  pressAndLetGo(s, kSoundX, kSoundY);
  EXPECT_EQ(s.g().options.muted, SoundSetting::Silent);
  // The press that turns sound off is still heard, although the setting is already Silent when the
  // frame ends.
  EXPECT_EQ(clicks(s), 1);
  EXPECT_EQ(shownFrame(s, sprites::spr_sound_button), 2);

  s.move(kPlayX, kPlayY);  // leaving shows the setting, not the normal frame
  s.wait(1);
  EXPECT_EQ(shownFrame(s, sprites::spr_sound_button), 2);

  s.clearSoundLog();
  // The press that turns sound on again makes no click, and the control goes back to frame 0.
  pressAndLetGo(s, kSoundX, kSoundY);
  EXPECT_EQ(s.g().options.muted, SoundSetting::On);
  EXPECT_EQ(clicks(s), 0);
  EXPECT_EQ(shownFrame(s, sprites::spr_sound_button), 0);
}

TEST(MainScreen, SoundOffSilencesTheOtherControls) {
  Scenario s;
  s.g().options.muted = SoundSetting::Silent;
  s.clearSoundLog();
  pressAndLetGo(s, kHelpX, kHelpY);
  EXPECT_EQ(clicks(s), 0);
}

TEST(MainScreen, ExitAsksAndEndsTenFramesAfterYes) {
  struct Case {
    const char* what;
    bool back;  // the Back key instead of a press
  };
  for (const Case c : {Case{"press", false}, Case{"Back key", true}}) {
    SCOPED_TRACE(c.what);
    Scenario s;
    ASSERT_TRUE(s.g().edition.free);
    s.clearSoundLog();
    // The answer is queued before the press, so it is there when the question is asked.
    s.answerYes();
    if (c.back) {
      s.key(Key::Backspace);
      // The key is taken in this one frame, just like the press in the other case, so the frame
      // counts below hold for both.
      s.wait(1);
    } else {
      pressAndLetGo(s, kExitX, kExitY);
    }
    EXPECT_EQ(clicks(s), 0) << "Exit plays no sound";
    s.wait(9);
    EXPECT_FALSE(s.game().ended());
    s.wait(1);
    EXPECT_TRUE(s.game().ended());
  }
}

TEST(MainScreen, ExitAnsweredNoGoesOn) {
  Scenario s;
  s.answerNo();
  pressAndLetGo(s, kExitX, kExitY);
  // Well past the ten frames after which a Yes would have ended the game.
  s.wait(30);
  EXPECT_FALSE(s.game().ended());
  EXPECT_EQ(s.room(), "Main_Screen");
}

// Outside the free edition Exit only highlights: no question (the queued Yes
// is never taken) and no end.
TEST(MainScreen, ExitOutsideTheFreeEditionDoesNothing) {
  Scenario s;
  // Cleared after the main screen was made, so the control has to look at the edition when it is
  // used and not just when it is created.
  s.g().edition.free = false;
  s.answerYes();
  pressAndLetGo(s, kExitX, kExitY);
  EXPECT_EQ(shownFrame(s, sprites::spr_exit_button), 1);
  s.key(Key::Backspace);
  s.wait(30);
  EXPECT_FALSE(s.game().ended());
}

TEST(MainScreen, AnIosBuildHasNoExitControl) {
  ScenarioOptions options;
  // The game must not open its first room yet: the iOS flag has to be set before the main screen
  // decides which controls to make.
  options.start = false;
  Scenario s(options);
  s.g().edition.ios = true;  // as an iOS build's edition flags say
  s.wait(1);
  ASSERT_EQ(s.room(), "Main_Screen");
  EXPECT_FALSE(s.game().exists<QuitButton>());
  // No sprite either, not merely no object; -1 means it was not drawn at all.
  EXPECT_EQ(shownFrame(s, sprites::spr_exit_button), -1);
  s.answerYes();
  s.key(Key::Backspace);
  // With no Exit control there is nothing to act on the Back key, so the queued Yes must have no
  // effect even after 30 frames.
  s.wait(30);
  EXPECT_FALSE(s.game().ended());
  EXPECT_EQ(s.room(), "Main_Screen");
}

TEST(HelpScreen, ATouchOrBackReturnsToTheMainScreenAtOnce) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "Back key" : "touch");
    Scenario s;
    s.gotoRoom("Help_Screen");
    s.wait(5);
    ASSERT_EQ(s.room(), "Help_Screen");
    if (back)
      s.key(Key::Backspace);
    else
      s.press(100, 100);
    // One frame, not ten: the help screen has no button to show as pressed, so it leaves without a
    // delay.
    s.wait(1);
    EXPECT_EQ(s.room(), "Main_Screen");
  }
}

TEST(Screens, BackgroundsShowTheirPictures) {
  Scenario s;
  s.wait(1);
  // A picture drawn from the top left corner is taken as the background; its name does not matter
  // here.
  EXPECT_TRUE(std::any_of(s.drawn().begin(), s.drawn().end(),
                          [](const DrawCall& c) { return c.kind == DrawCall::Picture && c.x == 0 && c.y == 0; }));
  s.gotoRoom("Help_Screen");
  s.wait(1);
  EXPECT_TRUE(std::any_of(s.drawn().begin(), s.drawn().end(),
                          [](const DrawCall& c) { return c.kind == DrawCall::Picture && c.x == 0 && c.y == 0; }));
}

}  // namespace
}  // namespace hog
