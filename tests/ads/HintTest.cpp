// The rewarded hint: the hint button's request, the question, the ad it
// shows (rewarded first), the hidden object that gets the hint and the
// stopped clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/HintButton.h"
#include "ads/RewardedHintOffer.h"
#include "level/Countdown.h"
#include "level/FindListEntry.h"
#include "level/HiddenObject.h"
#include "tests/ads/AdsTestSupport.h"

namespace hog::test {
namespace {

using sim::AdKind;

// A level being played in its scene room, with the given ads ready.
class HintFixture : public ::testing::Test {
 protected:
  // Waits for the start gate to open and then supplies the ads. A failed ASSERT in here leaves
  // just this helper, not the test that called it.
  void enterLevel(std::initializer_list<AdKind> ready) {
    s.gotoRoom("Level_1");
    ASSERT_TRUE(runUntil(s, [&] { return s.g().scene.start; }, 30)) << "the level did not start";
    makeReady(s, ready);
  }
  // The hidden-object numbers of the find list, lowest first.
  std::vector<int> listed() {
    std::vector<int> numbers;
    for (Instance* inst : s.game().live())
      if (auto* entry = dynamic_cast<FindListEntry*>(inst)) numbers.push_back(entry->number());
    // Sorted because the lowest number without a hint is the object expected to get the next one;
    // the tests rely on front() and numbers[0].
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  // Dereferences the lookup unchecked, so n must belong to an object in the room, such as a number
  // from listed().
  HiddenObject& object(int n) { return *s.game().first<HiddenObject>(HiddenObject::kindOf(n)); }
  std::vector<int> hinted() {
    std::vector<int> out;
    for (int n : listed())
      if (object(n).HintUsed == 1) out.push_back(n);
    return out;
  }
  int shows() { return callCount(s, "show video") + callCount(s, "show rewarded") + callCount(s, "show interstitial"); }
  // Sets the answer before the tap, so that it is in place when the question opens.
  void askForHint(bool yes) {
    yes ? s.answerYes() : s.answerNo();
    ASSERT_TRUE(s.tapInstance<HintButton>());
    s.wait(2);  // the answer, then the hint button's next step
  }

  Scenario s;
};

TEST_F(HintFixture, YesShowsTheFirstReadyAdInRewardedVideoInterstitialOrder) {
  struct Case {
    std::initializer_list<AdKind> ready;
    const char* shown;
  } cases[] = {
      {{AdKind::Interstitial, AdKind::Video, AdKind::Rewarded}, "show rewarded"},
      {{AdKind::Interstitial, AdKind::Video}, "show video"},
      {{AdKind::Interstitial}, "show interstitial"},
  };
  for (const Case& c : cases) {
    // One scenario serves all the rows. Leaving and re-entering the level gives unhinted objects
    // and a running clock, while the call counts keep growing and are therefore compared with
    // their values before the press.
    s.gotoRoom("Main_Screen");
    enterLevel(c.ready);
    const int before = shows();
    const int shownBefore = callCount(s, c.shown);
    s.g().ads.played = 3;
    askForHint(true);
    EXPECT_EQ(shows(), before + 1) << c.shown;
    EXPECT_EQ(callCount(s, c.shown), shownBefore + 1);
    EXPECT_EQ(s.g().ads.played, 0);
    EXPECT_EQ(s.g().ads.hintad, HintAd::None);
    EXPECT_FALSE(s.g().ads.hintadshown);   // passed on to an object
    EXPECT_EQ(hinted(), std::vector<int>{listed().front()}) << c.shown;
    EXPECT_FALSE(s.game().exists<Countdown>()) << "the clock is stopped";
    s.ads().closeAd();
    s.wait(1);
  }
}

TEST_F(HintFixture, TheHintSkipsObjectsAlreadyHintedAndIsDroppedWhenNoneIsLeft) {
  enterLevel({AdKind::Rewarded});
  const std::vector<int> numbers = listed();
  ASSERT_EQ(numbers.size(), 4u);
  object(numbers[0]).HintUsed = 1;
  askForHint(true);
  EXPECT_EQ(hinted(), (std::vector<int>{numbers[0], numbers[1]}));

  // With no object left to take the hint the ad is still shown, making two shows in all, but the
  // hint is discarded instead of being kept for later.
  for (int n : numbers) object(n).HintUsed = 1;
  s.ads().closeAd();
  makeReady(s, {AdKind::Rewarded});
  askForHint(true);
  EXPECT_EQ(callCount(s, "show rewarded"), 2);
  EXPECT_FALSE(s.g().ads.hintadshown);
  EXPECT_EQ(hinted(), numbers);
}

TEST_F(HintFixture, NoOrNothingReadyGivesNoHintAndTheClockRuns) {
  enterLevel({});
  askForHint(true);  // nothing ready
  // A yes with no ad ready leaves the state at Open. That does not block the button: the second
  // press below gets its question and the No moves the state to None.
  EXPECT_EQ(s.g().ads.hintad, HintAd::Open);
  EXPECT_EQ(shows(), 0);
  EXPECT_TRUE(s.game().exists<Countdown>());

  makeReady(s, {AdKind::Rewarded});
  askForHint(false);
  EXPECT_EQ(s.g().ads.hintad, HintAd::None);
  EXPECT_EQ(shows(), 0);
  EXPECT_TRUE(hinted().empty());
  EXPECT_FALSE(s.g().scene.timerkill);
  EXPECT_TRUE(s.game().exists<Countdown>());
}

TEST_F(HintFixture, APressOutsideARunningLevelOnlyClicks) {
  s.gotoRoom("Level_1");  // the start gate is not open yet
  // Drops the sounds logged so far, so that the check below sees just the click of the press.
  s.clearSoundLog();
  ASSERT_TRUE(s.tapInstance<HintButton>());
  EXPECT_EQ(s.g().ads.hintad, HintAd::None);
  EXPECT_EQ(s.soundLog(), std::vector<std::string>{"play Click"});
  EXPECT_FALSE(s.game().dialogs().open());

  ASSERT_TRUE(runUntil(s, [&] { return s.g().scene.start; }, 30));
  // The start gate is open by now, so this time it is the cleared level that keeps the press from
  // asking.
  s.g().scene.levelclear = LevelClear::Yes;
  ASSERT_TRUE(s.tapInstance<HintButton>());
  EXPECT_EQ(s.g().ads.hintad, HintAd::None);
}

TEST_F(HintFixture, OnlyTheAnswerToTheLastQuestionCounts) {
  enterLevel({AdKind::Rewarded});
  s.g().ads.hintad = HintAd::Asked;
  s.wait(1);  // the question opens
  auto* question = s.game().first<RewardedHintOffer>();
  ASSERT_NE(question, nullptr);
  const int first = question->hint;
  s.g().ads.hintad = HintAd::Asked;
  s.wait(1);  // a second question
  ASSERT_NE(question->hint, first);
  // A yes to the first question's number is ignored because the second question has replaced it:
  // nothing is shown and the state stays Open. The same answer under the current number shows the
  // ad.
  question->onDialogResult({first, 1, ""});
  EXPECT_EQ(shows(), 0);
  EXPECT_EQ(s.g().ads.hintad, HintAd::Open);
  question->onDialogResult({question->hint, 1, ""});
  EXPECT_EQ(callCount(s, "show rewarded"), 1);
}

}  // namespace
}  // namespace hog::test
