// Which taps count as wrong: the play band, the 5-frame check, a second
// finger, the first frames of a level and the level's end.
#include "level/EndNotice.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

struct BandCase {
  double y;
  bool wrong;
};

class WrongTapBand : public LevelTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(WrongTapBand, OnlyTapsStrictlyInsideThePlayBandCount) {
  s.g().run.score = 1000;
  playArmed();
  tapNothing(GetParam().y);
  EXPECT_EQ(wrongMarks(), GetParam().wrong ? 1 : 0);
  EXPECT_EQ(s.g().run.score, GetParam().wrong ? 975 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Heights, WrongTapBand,
                         ::testing::Values(BandCase{100, false}, BandCase{101, true}, BandCase{300, true},
                                           BandCase{532, true}, BandCase{533, false}));

TEST_F(LevelTest, TwoTapsWithinFiveFramesMakeOneMark) {
  playArmed();
  const auto x = emptyX(300);
  ASSERT_TRUE(x);
  s.tap(*x, 300);
  s.tap(*x, 300);
  s.wait(10);
  EXPECT_EQ(wrongMarks(), 1);
}

// A press on nothing, then a find pressed `gap` frames later: the check of
// the first press falls 5 frames after it, and the first check after a find
// never makes a mark, whichever instance's alarm runs first in that frame.
struct FindAfterMissCase {
  int gap;
  bool wrong;
};

class FindAfterMiss : public LevelTest, public ::testing::WithParamInterface<FindAfterMissCase> {};

TEST_P(FindAfterMiss, AFindWithinFiveFramesCancelsTheMark) {
  s.g().run.score = 1000;
  s.g().run.multiplier = 1;
  playArmed();
  const auto x = emptyX(300);
  ASSERT_TRUE(x);
  s.press(*x, 300);
  s.wait(1);
  s.release();
  s.wait(GetParam().gap - 1);
  ASSERT_TRUE(find(7));
  s.wait(10);
  const bool wrong = GetParam().wrong;
  EXPECT_EQ(wrongMarks(), wrong ? 1 : 0);
  EXPECT_EQ(s.g().run.score, wrong ? 1000 - 25 + 350 : 1000 + 350);
  EXPECT_EQ(s.g().run.multiplier, 2) << "a mark before the find resets the multiplier before the find raises it";
  tapNothing(300);
  EXPECT_EQ(s.g().run.score, wrong ? 1000 - 50 + 350 : 1000 - 25 + 350) << "the next miss counts again";
}

INSTANTIATE_TEST_SUITE_P(Gaps, FindAfterMiss,
                         ::testing::Values(FindAfterMissCase{1, false}, FindAfterMissCase{2, false},
                                           FindAfterMissCase{4, false}, FindAfterMissCase{5, true}),
                         [](const auto& info) { return "gap_" + std::to_string(info.param.gap); });

TEST_F(LevelTest, ATapWithASecondFingerDownMakesNoMark) {
  playArmed();
  s.touch2(700, 300);
  s.wait(1);
  tapNothing(300);
  s.touch2Release();
  s.wait(10);
  EXPECT_EQ(wrongMarks(), 0);
}

TEST_F(LevelTest, ACheckFallingWhileASecondFingerIsDownMakesNoMark) {
  playArmed();
  const auto x = emptyX(300);
  ASSERT_TRUE(x);
  s.tap(*x, 300);
  s.touch2(700, 300);
  s.wait(kCheckFrames);
  s.touch2Release();
  s.wait(10);
  EXPECT_EQ(wrongMarks(), 0);
}

// Wrong taps count from 15 frames after the controller's first step.
TEST_F(LevelTest, TapsInTheFirstFifteenFramesNeverCount) {
  open("Level_3");
  s.wait(14);
  tapNothing(300);  // pressed in frame 15
  EXPECT_EQ(wrongMarks(), 0);
  s.wait(10);
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 1);
}

TEST_F(LevelTest, TheFirstTapAfterFifteenFramesCounts) {
  open("Level_3");
  s.wait(15);
  tapNothing(300);  // pressed in frame 16
  EXPECT_EQ(wrongMarks(), 1);
}

TEST_F(LevelTest, NoWrongMarksAfterAClearAndTheNoticeWaitsBeforeLeaving) {
  s.g().run.hog1 = 0;
  playArmed();
  for (int n : kListed) ASSERT_TRUE(find(n));
  ASSERT_EQ(s.g().scene.levelclear, LevelClear::Yes);
  EXPECT_EQ(s.g().run.hog1, 0) << "the press that found the last object came before the clear";
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 0);
  EXPECT_EQ(s.room(), "Level_3") << "the notice ignores presses in its first 25 frames";
  EXPECT_EQ(s.g().run.hog1, 1) << "first press after all four were found";
  s.wait(25);
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 0);
  EXPECT_EQ(s.room(), "Level_Map");
  EXPECT_EQ(s.g().run.hog1, 1);
}

TEST_F(LevelTest, AfterAFailureTapsMakeNoWrongMarksButListedObjectsStillScore) {
  s.g().run.score = 0;
  s.g().run.multiplier = 1;
  playArmed();
  fastForward(0);
  ASSERT_TRUE(s.g().scene.gameover);
  ASSERT_TRUE(s.game().exists<GameOverNotice>());
  tapNothing(300);
  EXPECT_EQ(wrongMarks(), 0);
  ASSERT_TRUE(find(7));
  EXPECT_EQ(s.g().run.score, 350);
  EXPECT_EQ(manager().find, 3);
  EXPECT_FALSE(s.game().exists<LevelClearNotice>());
}

}  // namespace
}  // namespace hog::test
