// Scoring through real taps: finds, wrong taps, the time bonus and the HUD.
#include <vector>

#include "level/Countdown.h"
#include "level/EndNotice.h"
#include "level/FindListEntry.h"
#include "level/Marks.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

// Coordinates are compared exactly, so a caller must pass the same values the HUD draws with.
// Returns null when no text matches, which callers must check before reading the name.
const DrawCall* hudText(Scenario& s, const std::string& font, double x, double y) {
  for (const DrawCall* c : s.texts())
    if (c->font == font && c->x == x && c->y == y) return c;
  return nullptr;
}

TEST_F(LevelTest, FindsScoreMoreWithEveryFindAndTheClearPaysSecondsTimesMultiplier) {
  s.g().run.score = 0;
  s.g().run.multiplier = 1;
  play();
  // A find pays 250 plus 100 times the multiplier in force before it, then raises the multiplier
  // by one: 350 at 1, 450 at 2, 550 at 3.
  const int gains[] = {350, 450, 550};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t before = s.g().run.score;
    ASSERT_TRUE(find(kListed[i]));
    EXPECT_EQ(s.g().run.score - before, gains[i]) << "find " << i + 1;
    EXPECT_EQ(s.g().run.multiplier, i + 2);
    EXPECT_NE(s.findText("x" + std::to_string(i + 2)), nullptr) << "the right mark's label";
  }
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::No);
  // The last object is held back until the clock reads 37. Its find pays 650 at multiplier 4 and
  // raises it to 5, and the bonus uses the raised value: 37 * 5 = 185, for 2185 in all.
  fastForward(37);
  ASSERT_TRUE(find(kListed[3]));
  EXPECT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_EQ(s.g().scene.bonustime, 37);
  EXPECT_EQ(s.g().run.score, 350 + 450 + 550 + 650 + 37 * 5);
  EXPECT_FALSE(s.game().exists<Countdown>());
  EXPECT_TRUE(s.game().exists<LevelClearNotice>());
}

TEST_F(LevelTest, ScoreAndMultiplierStopAtTheHighestScoreKept) {
  // Only 300 short of the limit, while even a find at multiplier 1 pays 350, so the sum must be
  // cut off at the limit.
  s.g().run.score = rules::kMaxScore - 300;
  s.g().run.multiplier = rules::kMaxScore;  // as a tampered save may hold
  play();
  ASSERT_TRUE(find(kListed[0]));
  EXPECT_EQ(s.g().run.score, rules::kMaxScore);
  EXPECT_EQ(s.g().run.multiplier, rules::kMaxScore);
  EXPECT_NE(s.findText(std::to_string(rules::kMaxScore)), nullptr) << "the HUD shows the whole score";
}

TEST_F(LevelTest, AFindCrossesOutItsEntryAndRemovesTheObjectOneFrameLater) {
  play();
  FindListEntry* entry = s.game().first<FindListEntry>(FindListEntry::kindOf(7));
  ASSERT_NE(entry, nullptr);
  // The position is copied now because the entry is gone by the time its cross is compared with
  // it.
  const double ex = entry->x, ey = entry->y;
  const auto p = sim::pointInside(s.game(), HiddenObject::kindOf(7));
  ASSERT_TRUE(p);
  // Press and release are stepped by hand instead of calling find(), so that the frame between the
  // tap and the removal can be looked at.
  s.press(p->first, p->second);
  s.wait(1);
  EXPECT_NE(hidden(7), nullptr) << "still there in the frame of the tap";
  EXPECT_EQ(manager().find, 4);
  s.release();
  s.wait(1);
  EXPECT_EQ(hidden(7), nullptr);
  EXPECT_EQ(manager().find, 3);
  EXPECT_FALSE(listed(7));
  Instance* cross = s.game().first<CrossedEntry>();
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->x, ex);
  EXPECT_EQ(cross->y, ey);
}

TEST_F(LevelTest, AWrongTapCostsTwentyFiveAndResetsTheMultiplierOfEveryLabel) {
  s.g().run.score = 1000;
  s.g().run.multiplier = 3;
  playArmed();
  ASSERT_TRUE(find(7));  // 1000 + 250 + 300, multiplier 4
  s.wait(kCheckFrames);  // the find's own check has passed
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 1);
  EXPECT_EQ(s.g().run.score, 1550 - 25);
  EXPECT_EQ(s.g().run.multiplier, 1);
  ASSERT_TRUE(s.game().exists<FindMark>()) << "the right mark is still showing";
  // The find's mark was made when the multiplier was 4, so a count of two shows that labels follow
  // the current multiplier instead of keeping the one they started with.
  int x1 = 0;
  for (const DrawCall* c : s.texts()) x1 += c->name == "x1" && c->font == "timer";
  EXPECT_EQ(x1, 2) << "both marks read x1";
}

TEST_F(LevelTest, TheScoreNeverShowsBelowZeroAndZeroStandsFurtherRight) {
  // A wrong tap costs 25, which would take 10 down to -15; the score has to stop at 0.
  s.g().run.score = 10;
  playArmed();
  const double sx = s.g().hud.scorex, sy = s.g().hud.scorey;
  const DrawCall* ten = hudText(s, "hud", sx, sy);
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->name, "10");
  tapNothing(300);
  EXPECT_EQ(s.g().run.score, 0);
  const DrawCall* zero = hudText(s, "hud", sx + 65, sy);
  ASSERT_NE(zero, nullptr) << "0 is drawn 65 to the right";
  EXPECT_EQ(zero->name, "0");
  const DrawCall* multiplier = hudText(s, "hud", s.g().hud.multiplierx, s.g().hud.multipliery);
  ASSERT_NE(multiplier, nullptr);
  EXPECT_EQ(multiplier->name, "1");
}

TEST_F(LevelTest, OneTapOverTwoOverlappingListedObjectsFindsOne) {
  s.g().run.score = 0;
  s.g().run.multiplier = 1;
  play();
  HiddenObject* a = hidden(7);
  HiddenObject* b = hidden(3);
  ASSERT_TRUE(a && b);
  // The same place and sprite give both objects one outline, so a single tap lies on both.
  b->x = a->x;
  b->y = a->y;
  b->setSprite(a->sprite);
  ASSERT_TRUE(find(7));
  EXPECT_EQ(manager().find, 3);
  EXPECT_EQ(s.g().run.score, 350);
  EXPECT_EQ(int(listed(7)) + int(listed(3)), 1) << "exactly one entry crossed out";
  // Either object may have taken the first tap, so the second goes to the one still listed and
  // pays the next step, 450.
  ASSERT_TRUE(find(listed(7) ? 7 : 3));
  EXPECT_EQ(manager().find, 2);
  EXPECT_EQ(s.g().run.score, 350 + 450);
}

TEST_F(LevelTest, ObjectsNotListedFindNothing) {
  play();
  // True here means only that the tap was made on the object; the unchanged count shows that it
  // found nothing.
  ASSERT_TRUE(find(8));
  EXPECT_EQ(manager().find, 4);
  EXPECT_NE(hidden(8), nullptr);
}

TEST_F(LevelTest, AHintedObjectGrowsAndBlinksRedAboutEveryFifteenFrames) {
  play();
  HiddenObject* o = hidden(12);
  ASSERT_NE(o, nullptr);
  o->HintUsed = 1;
  std::vector<int> changes;  // frames (since the hint) at which the tint changed
  Color last = o->tint;
  for (int frame = 1; frame <= 75; ++frame) {
    s.wait(1);
    if (o->tint == last) continue;
    // The size is the number of changes seen so far: 0 before the first, which must be red, and 1
    // before the second, which must be white.
    EXPECT_EQ(o->tint, changes.size() % 2 == 0 ? kRed : kWhite) << "red first, then its own colours";
    changes.push_back(frame);
    last = o->tint;
  }
  EXPECT_EQ(o->xscale, 1.5);
  EXPECT_EQ(o->yscale, 1.5);
  // With the first change at frame 16 and gaps of at most 15, the fourth falls by frame 61, well
  // within the 75 watched.
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0], 16) << "15 frames after the first step that sees the hint";
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], 14) << "change " << i;
    EXPECT_LE(changes[i] - changes[i - 1], 15) << "change " << i;
  }
  ASSERT_TRUE(find(12)) << "the larger shape is hit";
  EXPECT_EQ(hidden(12), nullptr);
}

}  // namespace
}  // namespace hog::test
