// Start-up: the state a start of the program fills from the save.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "shell/Permutation.h"
#include "tests/harness/Harness.h"
#include "tests/shell/SaveFolder.h"

namespace hog {
namespace {

using test::Scenario;
using test::SaveFolder;
using test::ScenarioOptions;

// The score is what marks a run as in progress: as it is not 0, start-up keeps the saved layout.
// Both layouts are whole permutations in falling order, so a test can break them by changing a
// single entry.
GlobalState runInProgress() {
  GlobalState g;
  g.options.muted = SoundSetting::Silent;
  g.board.credits = 4000;
  g.board.uname = "Mia";
  g.run.level = 37;
  g.run.hog1 = 3;
  g.run.score = 2750;
  g.run.multiplier = 6;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = 41 - i;
  for (int k = 1; k <= 10; ++k) g.run.random_level[k] = 11 - k;
  return g;
}

void expectDefaults(const GlobalState& g) {
  EXPECT_EQ(g.options.muted, SoundSetting::On);
  EXPECT_EQ(g.board.credits, 0);
  EXPECT_EQ(g.options.current, "Main_Screen");
  EXPECT_EQ(g.board.uname, "Enter Name");
  EXPECT_EQ(g.run.level, 1);
  EXPECT_EQ(g.run.hog1, 0);
  EXPECT_EQ(g.run.score, 0);
  EXPECT_EQ(g.run.multiplier, 1);
  // A new layout is random, so it can be checked for being whole but not against fixed entries.
  EXPECT_TRUE(isPermutation(g.run.random_number));
  EXPECT_TRUE(isPermutation(g.run.random_level));
}

TEST(StartUp, AFirstStartHasDefaultsAFreshLayoutAndTheHudPositions) {
  Scenario s;
  EXPECT_EQ(s.room(), "Main_Screen");
  expectDefaults(s.g());
  EXPECT_FALSE(s.g().scene.start);
  EXPECT_EQ(s.g().ads.hintad, HintAd::None);
  EXPECT_FALSE(s.g().ads.hintadshown);

  const GlobalState& g = s.g();
  EXPECT_EQ(std::make_pair(g.hud.hog_exit_x, g.hud.hog_exit_y), std::make_pair(52.0, 50.0));
  EXPECT_EQ(std::make_pair(g.hud.hintx, g.hud.hinty), std::make_pair(908.0, 50.0));
  // Slots count from 1, so the 0 at the front is never compared.
  const double slotX[] = {0, 240, 400, 560, 720};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(std::make_pair(g.hud.outlinex[i], g.hud.outliney[i]), std::make_pair(slotX[i], 566.0)) << "slot " << i;
  EXPECT_EQ(std::make_pair(g.hud.timerx, g.hud.timery), std::make_pair(688.0, 20.0));
  EXPECT_EQ(std::make_pair(g.hud.scorex, g.hud.scorey), std::make_pair(118.0, 30.0));
  EXPECT_EQ(std::make_pair(g.hud.multiplierx, g.hud.multipliery), std::make_pair(806.0, 30.0));

  // savedIn flushes the game's storage before it looks for the file, so a write still under way
  // would be found as well.
  EXPECT_FALSE(test::savedIn(s)) << "start-up writes nothing";
}

TEST(StartUp, LeavesTheStartUpRoomAfterOneFrame) {
  ScenarioOptions options;
  // Keeps the Scenario from going through start-up by itself, so the room before the first frame
  // can be seen.
  options.start = false;
  Scenario s(options);
  EXPECT_EQ(s.room(), "Start_Up");
  s.wait(1);
  EXPECT_EQ(s.room(), "Main_Screen");
}

TEST(StartUp, TwoSeedsDrawTwoLayouts) {
  ScenarioOptions one, two;
  // Fixed seeds make the comparison repeatable; with random ones two equal layouts would be
  // possible, if very unlikely.
  one.seed = 1;
  two.seed = 2;
  Scenario first(one), second(two);
  EXPECT_NE(first.g().run.random_number, second.g().run.random_number);
  EXPECT_NE(first.g().run.random_level, second.g().run.random_level);
}

TEST(StartUp, ARunInProgressGoesOnWithItsLayout) {
  SaveFolder dir;
  const GlobalState saved = runInProgress();
  // The save has to be in the folder before the Scenario is made, because start-up reads it just
  // then.
  dir.writeSaveOf(saved);
  Scenario s(dir.scenario());
  EXPECT_EQ(s.g().options.muted, SoundSetting::Silent);
  EXPECT_EQ(s.g().board.credits, 4000);
  EXPECT_EQ(s.g().board.uname, "Mia");
  EXPECT_EQ(s.g().run.level, 37);
  EXPECT_EQ(s.g().run.hog1, 3);
  EXPECT_EQ(s.g().run.score, 2750);
  EXPECT_EQ(s.g().run.multiplier, 6);
  // The score is not 0 and both permutations are whole, so start-up has no reason to draw and must
  // keep the saved entries as they are.
  EXPECT_EQ(s.g().run.random_number, saved.run.random_number);
  EXPECT_EQ(s.g().run.random_level, saved.run.random_level);
}

TEST(StartUp, AScoreOfZeroDrawsANewLayoutAndKeepsTheRest) {
  SaveFolder dir;
  GlobalState saved = runInProgress();
  // The one change to a save that is otherwise kept, so the new layout must come from the score.
  // Level and multiplier stay, although the run gets new rooms and objects.
  saved.run.score = 0;
  dir.writeSaveOf(saved);
  Scenario s(dir.scenario());
  EXPECT_TRUE(isPermutation(s.g().run.random_number));
  EXPECT_TRUE(isPermutation(s.g().run.random_level));
  EXPECT_NE(s.g().run.random_number, saved.run.random_number);
  EXPECT_NE(s.g().run.random_level, saved.run.random_level);
  EXPECT_EQ(s.g().run.level, 37);
  EXPECT_EQ(s.g().run.multiplier, 6);
  EXPECT_EQ(s.g().board.credits, 4000);
}

// A run in progress whose saved permutation is broken could never be
// cleared: that permutation alone is drawn anew, the run goes on.
TEST(StartUp, ABrokenPermutationOfARunInProgressIsDrawnAnew) {
  struct Case {
    const char* what;
    int objectIndex, objectValue;  // index 0: leave the objects as saved
    int roomIndex, roomValue;
  };
  // In the saved run object entry i is 41 - i and room entry k is 11 - k. Setting object entry 5
  // to 6 repeats entry 35, and setting room entry 2 to 10 repeats entry 1. In the last case object
  // entry 3 set to 3 repeats entry 38, and 99 is no room.
  const Case cases[] = {
      {"an object repeated", 5, 6, 0, 0},
      {"an object missing", 40, 0, 0, 0},
      {"an object out of range", 1, 41, 0, 0},
      {"a room repeated", 0, 0, 2, 10},
      {"a room missing", 0, 0, 10, 0},
      {"both broken", 3, 3, 4, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFolder dir;
    GlobalState saved = runInProgress();
    if (c.objectIndex) saved.run.random_number[c.objectIndex] = c.objectValue;
    if (c.roomIndex) saved.run.random_level[c.roomIndex] = c.roomValue;
    dir.writeSaveOf(saved);
    Scenario s(dir.scenario());
    EXPECT_TRUE(isPermutation(s.g().run.random_number));
    EXPECT_TRUE(isPermutation(s.g().run.random_level));
    // The permutation that was left alone must come back entry for entry; being whole is not
    // enough, as a needless new draw would pass that check too.
    if (!c.objectIndex) {
      EXPECT_EQ(s.g().run.random_number, saved.run.random_number);
    }
    if (!c.roomIndex) {
      EXPECT_EQ(s.g().run.random_level, saved.run.random_level);
    }
    // Progress must survive the repair, so a broken layout may not be treated like a new run.
    EXPECT_EQ(s.g().run.level, 37);
    EXPECT_EQ(s.g().run.score, 2750);
    EXPECT_EQ(s.g().run.multiplier, 6);
  }
}

TEST(StartUp, ABrokenFileGivesTheDefaults) {
  struct Case {
    const char* what;
    std::string contents;
  };
  // Some of these hold level=5 or score=500 outside an [Options] section. Reading those anyway
  // would show up as a level other than 1 or a score other than 0.
  const Case cases[] = {
      {"empty", ""},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0score=500\n", 20) + std::string(300, '\xff')},
      {"other section", "[Other]\nlevel=5\nscore=500\n"},
      {"no section", "level=5\nscore=500\n"},
      {"not an INI file", "<html><body>level=5</body></html>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFolder dir;
    dir.writeRaw(c.contents);
    Scenario s(dir.scenario());
    // Start-up must also get through to the main screen, and not stop at a file it cannot use.
    EXPECT_EQ(s.room(), "Main_Screen");
    expectDefaults(s.g());
  }
}

// A field of the state as a whole number, whatever its type.
template <class Group, class Number>
std::function<std::int64_t(const GlobalState&)> of(Group GlobalState::*group, Number Group::*field) {
  // The first pointer picks the group within the state and the second the field within that group.
  // The cast lets the sound setting, an enumeration, be compared as a number too. Both pointers
  // are captured by value, so the result outlives this call.
  return [group, field](const GlobalState& g) { return static_cast<std::int64_t>((g.*group).*field); };
}

TEST(StartUp, ADamagedValueReadsAsItsDefaultOrTheNearestUsableValue) {
  // The lines go below the section heading, then one field is compared. A case may hold several
  // lines, which shows what a bad value does to the key after it.
  struct Case {
    std::string lines;  // below [Options]
    std::function<std::int64_t(const GlobalState&)> field;
    std::int64_t expected;
  };
  // Text that is not wholly a number gives the default, so 12abc is not read as 12, and nan and
  // inf count as such text. A number outside the range goes to the nearest end: level 500 becomes
  // 101, and a score of 9007199254740992 becomes one less. Fractions are cut, 7.9 to 7, and of a
  // repeated key the first counts. A sound setting other than 0 or 1 reads as 1, sound on.
  const Case cases[] = {
      {"level=abc", of(&GlobalState::run, &Run::level), 1},
      {"level=12abc", of(&GlobalState::run, &Run::level), 1},
      {"level=", of(&GlobalState::run, &Run::level), 1},
      {"level=0", of(&GlobalState::run, &Run::level), 1},
      {"level=-7", of(&GlobalState::run, &Run::level), 1},
      {"level=500", of(&GlobalState::run, &Run::level), 101},
      {"level=1e300", of(&GlobalState::run, &Run::level), 101},
      {"level=nan", of(&GlobalState::run, &Run::level), 1},
      {"level=7.9", of(&GlobalState::run, &Run::level), 7},
      {"level= 42 ", of(&GlobalState::run, &Run::level), 42},
      {"level=5\nlevel=9", of(&GlobalState::run, &Run::level), 5},
      {"muted=0", of(&GlobalState::options, &Options::muted), 0},
      {"muted=5", of(&GlobalState::options, &Options::muted), 1},
      {"muted=-1", of(&GlobalState::options, &Options::muted), 1},
      {"muted=off", of(&GlobalState::options, &Options::muted), 1},
      {"credits=-100", of(&GlobalState::board, &Board::credits), 0},
      // A run continued after a failed level passes what one pass reaches.
      {"credits=1000000000000", of(&GlobalState::board, &Board::credits), 1'000'000'000'000},
      {"score=9414300", of(&GlobalState::run, &Run::score), 9'414'300},
      {"multiplier=402", of(&GlobalState::run, &Run::multiplier), 402},
      {"credits=9007199254740991", of(&GlobalState::board, &Board::credits), rules::kMaxScore},
      {"score=9007199254740992", of(&GlobalState::run, &Run::score), rules::kMaxScore},
      {"credits=1e300", of(&GlobalState::board, &Board::credits), rules::kMaxScore},
      {"multiplier=1e19", of(&GlobalState::run, &Run::multiplier), rules::kMaxScore},
      {"credits=inf", of(&GlobalState::board, &Board::credits), 0},
      {"score=-5\nlevel=4", of(&GlobalState::run, &Run::score), 0},
      {"score=-5\nlevel=4", of(&GlobalState::run, &Run::level), 4},
      {"hog1=-3", of(&GlobalState::run, &Run::hog1), 0},
      {"multiplier=0", of(&GlobalState::run, &Run::multiplier), 1},
      {"multiplier=-4", of(&GlobalState::run, &Run::multiplier), 1},
      {"multiplier=x2", of(&GlobalState::run, &Run::multiplier), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SaveFolder dir;
    // The newline at the end is needed: a last line without one counts as unfinished and is
    // dropped, and the case would then test the default instead of its value.
    dir.writeRaw("[Options]\n" + c.lines + "\n");
    Scenario s(dir.scenario());
    // Read from the running game, so start-up as a whole is tested and not just the reading of the
    // file.
    EXPECT_EQ(c.field(s.g()), c.expected);
  }
}

// A file cut short while it was written: the unfinished last line is dropped,
// the whole lines before it count.
TEST(StartUp, AFileCutShortKeepsItsWholeLines) {
  SaveFolder dir;
  // level=8 has no newline after it and could be the beginning of a longer number such as 83, so
  // it must not be taken as level 8.
  dir.writeRaw("[Options]\nmuted=0\ncredits=350\nlevel=8");
  Scenario s(dir.scenario());
  EXPECT_EQ(s.g().options.muted, SoundSetting::Silent);
  EXPECT_EQ(s.g().board.credits, 350);
  // The default, as if the key were not in the file.
  EXPECT_EQ(s.g().run.level, 1);
}

TEST(StartUp, AnEmptyTextReadsAsItsDefault) {
  SaveFolder dir;
  // Both lines end properly, so they count as whole lines, and the defaults below must come from
  // the empty values themselves.
  dir.writeRaw("[Options]\ncurrent=\nplayername=\n");
  Scenario s(dir.scenario());
  EXPECT_EQ(s.g().board.uname, "Enter Name");
  EXPECT_EQ(s.g().options.current, "Main_Screen");
}

}  // namespace
}  // namespace hog
