// The music through a session: one tune for the menus and the level map,
// the room's own tune and ambience in a level, a jingle at the level's end
// over the ambience, and nothing at all while sound is off.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/HiddenObject.h"
#include "tests/harness/Harness.h"

namespace hog {
namespace {

using test::Scenario;

constexpr double kPlayX = 480, kPlayY = 360, kHelpX = 480, kHelpY = 470, kSoundX = 890, kSoundY = 570;

void tapAndWait(Scenario& s, double x, double y, int frames) {
  s.tap(x, y);
  // The frames are counted from after the tap, so a test has to allow for the ten-frame delay of
  // the main screen's buttons.
  s.wait(frames);
}

// Lets the level's minute run out, without drawing it.
void runOutTheClock(Scenario& s) {
  s.game().setDrawEnabled(false);
  // 3600 frames, a minute at 60 frames a second. Drawing is off just to save time and is turned on
  // again for what follows.
  s.wait(60 * 60);
  s.game().setDrawEnabled(true);
}

bool heard(const Scenario& s, const std::string& line) {
  // Compares whole log lines, so the text must be given exactly as logged, such as "play
  // Jingle_Clear".
  return std::find(s.soundLog().begin(), s.soundLog().end(), line) != s.soundLog().end();
}

TEST(Music, TheMenusShareATuneThatTheSoundControlSwitchesWithEverythingElse) {
  Scenario s;
  s.wait(1);
  EXPECT_EQ(s.music(), "Music_Menu");
  tapAndWait(s, kHelpX, kHelpY, 12);
  ASSERT_EQ(s.room(), "Help_Screen");
  EXPECT_EQ(s.music(), "Music_Menu");
  tapAndWait(s, 100, 100, 30);
  ASSERT_EQ(s.room(), "Main_Screen");
  EXPECT_EQ(s.ambience(), "") << "the menus have no ambience";
  // One switch has to stop a tune that is already playing, not just keep the next one from
  // starting.
  tapAndWait(s, kSoundX, kSoundY, 1);
  ASSERT_EQ(s.g().options.muted, SoundSetting::Silent);
  EXPECT_EQ(s.music(), "") << "the sound control left the music on";
  tapAndWait(s, kHelpX, kHelpY, 12);
  EXPECT_EQ(s.music(), "") << "a room started its tune with sound off";
  tapAndWait(s, 100, 100, 30);
  // The tune must come back at once in the same room, without waiting for a room change to start
  // it.
  tapAndWait(s, kSoundX, kSoundY, 1);
  EXPECT_EQ(s.music(), "Music_Menu");
}

TEST(Music, ALevelPlaysItsRoomsTuneAndEndsOnAJingle) {
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "cleared" : "failed");
    Scenario s;
    s.wait(1);
    tapAndWait(s, kPlayX, kPlayY, 20);
    const RoomDef* room = s.game().rooms().find(s.room());
    // find() gives null for an unknown room, and the checks below use the pointer, so the test has
    // to stop here in that case.
    ASSERT_TRUE(room && room->name.rfind("Level_", 0) == 0) << s.room();
    EXPECT_EQ(s.music(), room->music);
    EXPECT_NE(s.music(), "Music_Menu");
    EXPECT_EQ(s.ambience(), room->ambience);
    EXPECT_NE(s.ambience(), "");
    // From here on the log holds only the level's own sounds, so a jingle found in it belongs to
    // this ending.
    s.clearSoundLog();
    if (clear) {
      // A level hides four objects, and for level 1 those are entries 1 to 4 of the dealt order.
      // Finding all four clears it.
      for (int slot = 1; slot <= 4; ++slot) {
        ASSERT_TRUE(s.tapInstance(HiddenObject::kindOf(s.g().run.random_number[slot])));
        s.wait(1);
      }
    } else {
      runOutTheClock(s);
    }
    // Compares both ways: the level must be cleared in the first round and must not be in the
    // second.
    ASSERT_EQ(s.g().scene.levelclear == LevelClear::Yes, clear);
    EXPECT_EQ(s.music(), "");
    EXPECT_EQ(s.ambience(), room->ambience) << "the room's own sounds go on under the jingle";
    EXPECT_TRUE(heard(s, clear ? "play Jingle_Clear" : "play Jingle_Fail"));
    EXPECT_FALSE(heard(s, clear ? "play Jingle_Fail" : "play Jingle_Clear"));
    s.wait(30);  // the notice takes a press from 25 frames on
    tapAndWait(s, 480, 320, 2);
    ASSERT_EQ(s.room(), "Level_Map");
    EXPECT_EQ(s.music(), "Music_Menu");
    EXPECT_EQ(s.ambience(), "") << "the level's ambience followed to the level map";
  }
}

TEST(Music, WithSoundOffALevelIsSilentToTheEnd) {
  Scenario s;
  s.g().options.muted = SoundSetting::Silent;
  s.wait(1);
  tapAndWait(s, kPlayX, kPlayY, 20);
  ASSERT_EQ(s.room().rfind("Level_", 0), 0u);
  runOutTheClock(s);
  ASSERT_TRUE(s.g().scene.gameover);
  EXPECT_EQ(s.music(), "");
  // The log has not been cleared since the start, so this shows that the ambience was not even
  // started, where an empty current tune would only show that none is playing now.
  EXPECT_FALSE(heard(s, "ambience " + s.game().rooms().find(s.room())->ambience));
  EXPECT_FALSE(heard(s, "play Jingle_Fail"));
}

}  // namespace
}  // namespace hog
