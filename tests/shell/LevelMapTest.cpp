// The level map: its three states, its controls and its save points.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "shell/LevelMapBackground.h"
#include "shell/LevelMapControls.h"
#include "shell/Permutation.h"
#include "shell/RunLayout.h"
#include "tests/harness/Disks.h"
#include "tests/harness/Harness.h"
#include "tests/shell/SaveFolder.h"

namespace hog {
namespace {

using test::Key;
using test::savedIn;
using test::Scenario;

// Where Level_Map puts its controls.
constexpr double kPlayX = 340, kPlayY = 530;
constexpr double kExitX = 130, kExitY = 530;
constexpr double kNowhereX = 700, kNowhereY = 600;  // over no control

// How a level room leaves the flags when it goes to the level map.
void endLevel(Scenario& s, int level, bool cleared, int score, int multiplier, int bonustime) {
  // Writes straight into the live state the scenario's game reads, so it must run before the room
  // change that opens the level map.
  GlobalState& g = s.g();
  g.run.level = level;
  g.scene.levelclear = cleared ? LevelClear::Yes : LevelClear::No;
  // A level ends either cleared or with the game over. The last level's clear also comes in with
  // gameover false, and the map itself must set it, as AfterTheLastLevelTheRunIsComplete expects.
  g.scene.gameover = !cleared;
  g.run.score = score;
  g.run.multiplier = multiplier;
  g.scene.bonustime = bonustime;
  g.scene.start = true;
}

std::string background(Scenario& s) {
  // The lookup is null when the room has no background object. The comparison in the calling test
  // then fails with a readable message instead of a crash.
  const auto* bg = s.game().first<LevelMapBackground>();
  return bg ? bg->file() : "";
}

// An ASSERT leaves only the function it stands in: the first missing text ends this helper, the
// texts after it go unchecked, and the calling test carries on with its next line.
void expectTexts(const Scenario& s, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const DrawCall* drawn = s.findText(text);
    ASSERT_NE(drawn, nullptr) << "not shown: " << text;
    EXPECT_EQ(drawn->font, "hud") << text;
    EXPECT_EQ(drawn->color, kWhite) << text;
  }
}

TEST(LevelMap, AfterAClearItCountsTheLevelAndOffersTheNext) {
  Scenario s;
  // Level 1 cleared with multiplier 5 and bonus time 42. The map moves run.level on to 2 but shows
  // the level just played: 1 of 100, four objects of 400, and a bonus of 5 * 42 = 210.
  endLevel(s, 1, true, 1450, 5, 42);
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 2);
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::Counted);
  expectTexts(s, {"1 / 100", "4 / 400", "1450", "x 5", "+ 210"});
  EXPECT_TRUE(s.game().exists<LevelMapPlayButton>());
  EXPECT_EQ(background(s), "Level_Map_Clear.jpg");

  // Read after the map has counted the clear, so this is the room of level 2, not of the level
  // just played.
  const std::string next = *roomForLevel(s.g());
  s.clearSoundLog();
  // The click comes in the press frame and the room changes on the fifth frame after it: four more
  // frames still show the map, the next one opens the level.
  s.press(kPlayX, kPlayY);
  s.wait(1);
  s.release();
  EXPECT_EQ(s.soundLog(), std::vector<std::string>{"play Click"});
  s.wait(4);
  EXPECT_EQ(s.room(), "Level_Map");
  s.wait(1);
  EXPECT_EQ(s.room(), next);
}

TEST(LevelMap, AfterAFailureOnlyExitLeadsOn) {
  Scenario s;
  // A failed level is not counted: run.level stays 7, and the objects shown are those of the six
  // levels cleared before it, 6 * 4 = 24. The bonus is 3 * 0 = 0.
  endLevel(s, 7, false, 800, 3, 0);
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 7);
  expectTexts(s, {"7 / 100", "24 / 400", "800", "x 3", "+ 0"});
  EXPECT_FALSE(s.game().exists<LevelMapPlayButton>());
  EXPECT_EQ(background(s), "Level_Map_Fail.jpg");
}

TEST(LevelMap, AfterTheLastLevelTheRunIsComplete) {
  Scenario s;
  // Counting the last clear takes run.level to 101, one past the last level. That value marks a
  // complete run, so the text still has to say 100 and there is no Play button.
  endLevel(s, 100, true, 250000, 90, 12);
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 101);
  EXPECT_TRUE(s.g().scene.gameover);
  expectTexts(s, {"100 / 100", "400 / 400"});
  EXPECT_FALSE(s.game().exists<LevelMapPlayButton>());
  EXPECT_EQ(background(s), "Level_Map_Clear.jpg");

  // Opened again from the more-games page: not counted twice, now the fail picture.
  s.gotoRoom("More_Games");
  // The first visit left levelclear no longer at Yes and gameover set, which is why this visit
  // neither counts again nor shows the clear picture. The text stays at 100 although run.level is
  // 101.
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 101);
  expectTexts(s, {"100 / 100"});
  EXPECT_EQ(background(s), "Level_Map_Fail.jpg");
}

TEST(LevelMap, OpenedAgainAfterAClearItDoesNotCountTheClearTwice) {
  Scenario s;
  // The first opening counts 12 up to 13. The second must leave 13 alone and still show the played
  // level: 12 of 100, and 12 * 4 = 48 objects.
  endLevel(s, 12, true, 3000, 4, 20);
  s.gotoRoom("Level_Map");
  s.gotoRoom("More_Games");
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 13);
  expectTexts(s, {"12 / 100", "48 / 400"});
  EXPECT_TRUE(s.game().exists<LevelMapPlayButton>());
}

TEST(LevelMap, AScoreBelowOneAndAMultiplierBelowOneAreSetRight) {
  Scenario s;
  // Both values are out of range on purpose. The map corrects them in the run itself, not just in
  // the drawn text, so a later save would hold 0 and 1 too.
  endLevel(s, 3, false, -75, 0, 0);
  s.gotoRoom("Level_Map");
  s.wait(1);
  EXPECT_EQ(s.g().run.score, 0);
  EXPECT_EQ(s.g().run.multiplier, 1);
  expectTexts(s, {"0", "x 1"});
}

TEST(LevelMap, TheControlsGrowWhileThePointerIsOverThem) {
  Scenario s;
  endLevel(s, 2, true, 500, 2, 10);
  s.gotoRoom("Level_Map");
  s.move(kPlayX, kPlayY);
  s.wait(1);
  // 1.25 has an exact binary form, so comparing the doubles with EXPECT_EQ is sound here.
  EXPECT_EQ(s.game().first<LevelMapPlayButton>()->xscale, 1.25);
  s.move(kExitX, kExitY);
  s.wait(1);
  EXPECT_EQ(s.game().first<LevelMapPlayButton>()->xscale, 1);
  EXPECT_EQ(s.game().first<LevelMapExitButton>()->yscale, 1.25);
  // The pointer does not move: it is already over Exit, which stood at 1.25 a frame ago. Only the
  // press can bring the size back to 1.
  s.press(kExitX, kExitY);
  s.wait(1);
  EXPECT_EQ(s.game().first<LevelMapExitButton>()->yscale, 1) << "a press shows the normal size";
}

TEST(LevelMap, SavesTenFramesAfterOpening) {
  Scenario s;
  endLevel(s, 1, true, 700, 3, 30);
  s.gotoRoom("Level_Map");  // the room opens at the end of this frame
  // The frame count is tested from both sides: after nine frames there must be no save yet, and
  // the tenth must write it.
  s.wait(9);
  EXPECT_FALSE(savedIn(s)) << "nine frames after opening";
  s.wait(1);
  const auto saved = savedIn(s);
  // Must be an ASSERT: the lines below dereference the result, which is empty when no save exists.
  ASSERT_TRUE(saved);
  // The save holds the run after the clear was counted, level 2 and not 1, so a player who quits
  // here goes on with the next level.
  EXPECT_EQ(saved->run.level, 2);
  EXPECT_EQ(saved->run.score, 700);
  EXPECT_EQ(saved->run.multiplier, 3);
  EXPECT_EQ(saved->board.credits, 700) << "the best score is settled before the first save";
  EXPECT_EQ(saved->run.random_number, s.g().run.random_number);
  EXPECT_EQ(saved->run.random_level, s.g().run.random_level);
}

TEST(LevelMap, SavesAtEveryRelease) {
  Scenario s;
  endLevel(s, 5, true, 2000, 2, 15);
  s.gotoRoom("Level_Map");
  // Lets the save at ten frames pass first. The file then exists with the old options, and the
  // changes made below can reach it only through a later save.
  s.wait(12);
  s.g().options.muted = SoundSetting::Silent;  // as the main screen's sound control would
  s.g().board.uname = "Ola";
  // Pressed away from the controls, so what is tested is the release itself and not something a
  // button does.
  s.press(kNowhereX, kNowhereY);
  s.wait(1);
  EXPECT_EQ(savedIn(s)->options.muted, SoundSetting::On) << "nothing is saved on the press";
  s.release();
  s.wait(1);
  EXPECT_EQ(savedIn(s)->options.muted, SoundSetting::Silent);
  EXPECT_EQ(savedIn(s)->board.uname, "Ola");
}

TEST(LevelMap, ExitAfterAClearGoesOnWithTheRun) {
  Scenario s;
  endLevel(s, 9, true, 5000, 6, 25);
  s.gotoRoom("Level_Map");
  // Taken after the map has opened and before Exit is tapped. After a clear, leaving must keep
  // this order of objects, since the run goes on.
  const auto layout = s.g().run.random_number;
  s.tap(kExitX, kExitY);
  s.wait(8);
  EXPECT_EQ(s.room(), "Level_Map");
  s.wait(1);
  EXPECT_EQ(s.room(), "Main_Screen");
  EXPECT_EQ(s.g().run.level, 10);
  EXPECT_EQ(s.g().run.score, 5000);
  EXPECT_EQ(s.g().run.random_number, layout);
}

TEST(LevelMap, ExitAfterAGameOverStartsANewRunAndSavesItOnTheRelease) {
  // The game is over in two ways, a failed level 7 and a cleared level 100, and Exit must start a
  // new run after both.
  for (const bool runComplete : {false, true}) {
    SCOPED_TRACE(runComplete ? "run complete" : "failed");
    Scenario s;
    if (runComplete)
      endLevel(s, 100, true, 250000, 90, 12);
    else
      endLevel(s, 7, false, 800, 3, 0);
    s.gotoRoom("Level_Map");
    // Long enough for the save ten frames in, so the file holds the finished run (level 7, or 101
    // when complete) for the check after the press.
    s.wait(10);
    const auto oldObjects = s.g().run.random_number;
    const auto oldRooms = s.g().run.random_level;
    // Higher than either run's score and set after the first save. It shows that a new run keeps
    // the best score and that the save on the release writes it.
    s.g().board.credits = 260000;

    s.press(kExitX, kExitY);
    s.wait(1);
    EXPECT_EQ(s.g().run.level, 1);
    EXPECT_EQ(s.g().run.score, 0);
    EXPECT_EQ(s.g().run.multiplier, 1);
    EXPECT_TRUE(isPermutation(s.g().run.random_number));
    EXPECT_TRUE(isPermutation(s.g().run.random_level));
    // The permutation checks alone would also pass with the old order left in place; this and the
    // next line show that both orders were dealt again.
    EXPECT_NE(s.g().run.random_number, oldObjects);
    EXPECT_NE(s.g().run.random_level, oldRooms);
    EXPECT_EQ(s.g().board.credits, 260000);
    // In memory the new run has already begun, but the file must still hold the old one until the
    // button is let go.
    EXPECT_EQ(savedIn(s)->run.level, runComplete ? 101 : 7) << "saved on the release, not the press";

    s.release();
    s.wait(1);
    const auto saved = savedIn(s);
    EXPECT_EQ(saved->run.level, 1);
    EXPECT_EQ(saved->run.score, 0);
    EXPECT_EQ(saved->run.multiplier, 1);
    EXPECT_EQ(saved->run.random_number, s.g().run.random_number);
    EXPECT_EQ(saved->board.credits, 260000);
    // Press frame, release frame and these eight make ten frames still on the map; the eleventh,
    // ten after the press frame, opens the main screen.
    s.wait(8);
    EXPECT_EQ(s.room(), "Level_Map");
    s.wait(1);
    EXPECT_EQ(s.room(), "Main_Screen");
  }
}

// Back starts the new run too, but with no release before the room changes
// the file keeps the previous run until a later save point.
TEST(LevelMap, BackAfterAGameOverStartsANewRunThatIsNotSavedYet) {
  Scenario s;
  endLevel(s, 7, false, 800, 3, 0);
  s.gotoRoom("Level_Map");
  // The failed run reaches the file here, which gives the last two checks something to find.
  s.wait(10);
  s.key(Key::Backspace);
  s.wait(1);
  EXPECT_EQ(s.g().run.level, 1);
  // The same delay as for Exit: the room changes on the tenth frame after the one that took the
  // key.
  s.wait(9);
  EXPECT_EQ(s.room(), "Level_Map");
  s.wait(1);
  EXPECT_EQ(s.room(), "Main_Screen");
  EXPECT_EQ(savedIn(s)->run.level, 7);
  EXPECT_EQ(savedIn(s)->run.score, 800);
}

// A save the disk refuses: the game goes on, and the player is told once,
// over the game, that progress is not being saved and why; the next save
// point tries again, and once a save works the notice goes.
TEST(LevelMap, ASaveTheDiskRefusesIsToldOnceAndTriedAgain) {
  // block and unblock return whether the disk could be put in that state. Where the helper's own
  // result is of no use, the comma operator drops it and yields true. The text in why must match
  // the game's wording exactly, as it becomes part of both the notice and the log line.
  const struct {
    const char* what;
    std::function<bool(const test::SmallDisk&)> block, unblock;
    const char* why;
  } cases[] = {
      {"a full disk", [](const test::SmallDisk& d) { return d.fill(), true; },
       [](const test::SmallDisk& d) { return d.empty(), true; }, "the disk is full"},
      {"a read-only disk", [](const test::SmallDisk& d) { return d.readOnly(true); },
       [](const test::SmallDisk& d) { return d.readOnly(false); }, "the storage folder is on a read-only disk"},
      {"a folder in the save file's place",
       [](const test::SmallDisk& d) { return std::filesystem::create_directories(d.file(kSaveFile) + "/kept"); },
       [](const test::SmallDisk& d) { return std::filesystem::remove_all(d.file(kSaveFile)) > 0; },
       "settings.ini is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new disk for each case, so no case inherits the state of the one before. It is declared
    // before the scenario and therefore outlives it.
    test::SmallDisk disk;
    // GTEST_SKIP returns from the whole test, so the cases still to come are left out as well.
    if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
    test::ScenarioOptions options;
    options.dataDir = disk.path();
    // The game starts while the disk still works; only the saves made after it has started are
    // refused.
    Scenario s(options);
    ASSERT_TRUE(c.block(disk));
    endLevel(s, 4, true, 900, 2, 5);
    s.gotoRoom("Level_Map");
    s.wait(12);  // the save point 10 frames in
    // Saves are written in the background. The flush waits for the result, and the frame after it
    // lets the game pick that up and draw the notice.
    s.game().files().flush();
    s.wait(1);
    const std::string notice = std::string("Your progress is not being saved: ") + c.why + ".";
    const DrawCall* shown = s.findText(notice);
    ASSERT_NE(shown, nullptr) << "no notice";
    EXPECT_TRUE(shown->screen);
    EXPECT_EQ(std::count(s.debugLog().begin(), s.debugLog().end(),
                         std::string("progress is not being saved: ") + c.why),
              1);
    // Told once: more failed saves do not bring it back once it has gone.
    s.wait(static_cast<int>(SaveNotice::kShownFrames));
    EXPECT_EQ(s.findText(notice), nullptr) << "shown for good";
    // The release asks for another save, which the disk refuses too. The notice has run its time
    // by now and must stay away.
    s.tap(kNowhereX, kNowhereY);
    s.game().files().flush();
    s.wait(2);
    EXPECT_EQ(s.findText(notice), nullptr) << "told again";
    EXPECT_EQ(s.room(), "Level_Map");
    // The run itself is untouched by the failed saves: level 4 was counted up to 5 and is still 5.
    EXPECT_EQ(s.g().run.level, 5);

    ASSERT_TRUE(c.unblock(disk));
    s.tap(kNowhereX, kNowhereY);  // the next save point
    s.game().files().flush();
    s.wait(1);
    EXPECT_TRUE(s.game().files().saveProblem().empty()) << s.game().files().saveProblem();
    // The recovery is logged too, and it must be the last line, so no refusal is logged after it.
    EXPECT_EQ(s.debugLog().back(), "progress is being saved again");
    ASSERT_TRUE(savedIn(s.dataDir()));
    EXPECT_EQ(savedIn(s.dataDir())->run.level, 5);
    s.tap(kPlayX, kPlayY);
    s.wait(4);
    // Play still opens the room of level 5, so the trouble with the disk did not block the way on.
    EXPECT_EQ(s.room(), *roomForLevel(s.g()));
  }
}

// The notice, while it is up, goes the moment a save works again.
TEST(LevelMap, TheNoticeGoesAsSoonAsASaveWorks) {
  test::SmallDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  test::ScenarioOptions options;
  options.dataDir = disk.path();
  Scenario s(options);
  disk.fill();
  endLevel(s, 4, true, 900, 2, 5);
  s.gotoRoom("Level_Map");
  s.wait(12);
  s.game().files().flush();
  s.wait(1);
  // The notice has to be up at this point, or finding it gone below would prove nothing.
  ASSERT_NE(s.findText("Your progress is not being saved: the disk is full."), nullptr);
  disk.empty();
  // The release is the save point that succeeds now that the disk has room.
  s.tap(kNowhereX, kNowhereY);
  s.game().files().flush();
  s.wait(1);
  EXPECT_EQ(s.game().saveNotice().text(), "");
  // Checks the drawn texts as well as the stored one, and by a part of the wording, so a notice
  // with another reason would be found too.
  for (const DrawCall* text : s.texts()) EXPECT_EQ(text->name.find("not being saved"), std::string::npos);
}

}  // namespace
}  // namespace hog
