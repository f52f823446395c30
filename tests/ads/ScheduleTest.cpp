// The interstitial schedule and the banner: which room entries count, when
// the ad moment comes, which ad it shows, the fallback to the More Games
// page, and the logo before the banner in a level room.
#include <gtest/gtest.h>

#include "SpriteNames.h"
#include "ads/MoreGamesExit.h"
#include "ads/RewardedHintOffer.h"
#include "ads/StudioLogo.h"
#include "tests/ads/AdsTestSupport.h"

namespace hog::test {
namespace {

using sim::AdKind;

// Frames for a room entry's ad moment (5 frames after the entry) to have passed.
constexpr int kPastAdMoment = 6;

TEST(AdSchedule, CountsEntriesOnceArmedAndFallsBackToMoreGamesWhenNothingIsReady) {
  struct Step {
    const char* room;
    int played;
    AdMoment google;
    const char* roomAfter;
  } journey[] = {
      {"Help_Screen", 0, AdMoment::Idle, "Help_Screen"},    // landed on Main_Screen with 1; help takes one away
      {"Main_Screen", 1, AdMoment::Idle, "Main_Screen"},
      {"Level_Map", 1, AdMoment::Idle, "Level_Map"},        // idle: not counted
      {"Level_1", 1, AdMoment::Armed, "Level_1"},            // a banner room arms the schedule
      {"Level_Map", 2, AdMoment::Armed, "Level_Map"},
      {"Help_Screen", 1, AdMoment::Armed, "Help_Screen"},
      {"Help_Screen", 0, AdMoment::Armed, "Help_Screen"},
      {"Help_Screen", -1, AdMoment::Armed, "Help_Screen"},   // may go below zero
      {"Main_Screen", 0, AdMoment::Armed, "Main_Screen"},
      {"Level_Map", 1, AdMoment::Armed, "Level_Map"},
      {"Level_Map", 2, AdMoment::Armed, "Level_Map"},
      {"Main_Screen", 3, AdMoment::Armed, "Main_Screen"},
      {"Level_Map", 4, AdMoment::Armed, "Level_Map"},        // not above 4 yet
      {"Level_Map", 0, AdMoment::NothingReady, "Level_Map"},        // the ad moment finds nothing ready
  };
  Scenario s;
  ASSERT_EQ(s.room(), "Main_Screen");
  ASSERT_EQ(s.g().ads.played, 1);
  for (const Step& step : journey) {
    s.gotoRoom(step.room);
    s.wait(kPastAdMoment);
    EXPECT_EQ(s.g().ads.played, step.played) << "after entering " << step.room;
    EXPECT_EQ(s.g().ads.google, step.google) << "after entering " << step.room;
    EXPECT_EQ(s.room(), step.roomAfter);
  }
  EXPECT_EQ(callCount(s, "show video") + callCount(s, "show rewarded") + callCount(s, "show interstitial"), 0);

  s.wait(5);  // the fallback
  EXPECT_EQ(s.room(), "More_Games");
  EXPECT_EQ(s.g().ads.google, AdMoment::Idle);
  s.tapInstance<MoreGamesExit>();
  s.wait(kPastAdMoment);
  EXPECT_EQ(s.room(), "Level_Map");
  EXPECT_EQ(s.g().ads.played, 0);  // back from the page nothing counts
}

TEST(AdSchedule, AfterAnAdOnlyTheMainScreenCountsUntilABannerRoom) {
  Scenario s;
  makeReady(s, {AdKind::Interstitial});
  GlobalState& g = s.g();
  g.ads.google = AdMoment::Armed;
  g.ads.played = 4;
  s.gotoRoom("Level_Map");
  s.wait(kPastAdMoment);
  ASSERT_EQ(callCount(s, "show interstitial"), 1);
  EXPECT_EQ(g.ads.google, AdMoment::Shown);
  EXPECT_EQ(g.ads.played, 0);
  EXPECT_FALSE(g.ads.ad_loaded);
  s.ads().closeAd();

  for (int i = 0; i < 6; ++i) {
    s.gotoRoom("Level_Map");
    s.wait(kPastAdMoment);
  }
  EXPECT_EQ(g.ads.played, 0);
  s.gotoRoom("Main_Screen");
  EXPECT_EQ(g.ads.played, 1);
  EXPECT_EQ(s.room(), "Main_Screen");
}

TEST(AdSchedule, TheAdMomentPrefersVideoThenRewardedThenInterstitial) {
  struct Case {
    const char* name;
    std::vector<AdKind> held;      // the network holds these
    std::vector<AdKind> lagging;   // held, but the bridge's flag still says 0
    const char* shown;
    int adLoadedAfter;
  } cases[] = {
      {"video and interstitial", {AdKind::Video, AdKind::Interstitial}, {}, "show video", 1},
      {"video known only to the network", {AdKind::Video, AdKind::Interstitial}, {AdKind::Video}, "show video", 1},
      {"rewarded and interstitial", {AdKind::Rewarded, AdKind::Interstitial}, {}, "show rewarded", 1},
      {"interstitial only", {AdKind::Interstitial}, {}, "show interstitial", 0},
      {"interstitial known only to the network", {AdKind::Interstitial}, {AdKind::Interstitial},
       "show interstitial", 0},
  };
  for (const Case& c : cases) {
    Scenario s;
    for (AdKind kind : c.held) s.ads().makeReady(kind);
    s.wait(1);
    GlobalState& g = s.g();
    for (AdKind kind : c.lagging) (kind == AdKind::Video ? g.ads.video_loaded : g.ads.ad_loaded) = 0;
    g.ads.google = AdMoment::Armed;
    g.ads.played = 4;
    s.gotoRoom("Level_Map");
    s.wait(kPastAdMoment);
    EXPECT_EQ(callCount(s, c.shown), 1) << c.name;
    EXPECT_EQ(callCount(s, "show video") + callCount(s, "show rewarded") + callCount(s, "show interstitial"), 1)
        << c.name;
    EXPECT_EQ(g.ads.ad_loaded, c.adLoadedAfter) << c.name;
    EXPECT_EQ(g.ads.google, AdMoment::Shown) << c.name;
    EXPECT_EQ(s.room(), "Level_Map") << c.name;
  }
}

TEST(AdSchedule, LeavingARoomBeforeItsAdMomentSkipsTheMomentButKeepsTheCount) {
  Scenario s;
  makeReady(s, {AdKind::Video});
  GlobalState& g = s.g();
  g.ads.google = AdMoment::Armed;
  g.ads.played = 4;
  s.gotoRoom("Level_Map");
  s.gotoRoom("Main_Screen");  // within 5 frames
  s.wait(kPastAdMoment);
  EXPECT_EQ(callCount(s, "show video"), 0);
  EXPECT_EQ(g.ads.played, 6);
}

TEST(Banner, ALevelRoomShowsTheLogoFor150FramesThenAddsTheBanner) {
  Scenario s(adOptions(1));  // the banner loads too
  s.gotoRoom("Level_1");
  s.wait(1);  // the banner set-up runs in the room's first step
  EXPECT_TRUE(s.game().exists<StudioLogo>());
  EXPECT_EQ(s.game().count<RewardedHintOffer>(), 1);
  EXPECT_EQ(s.g().ads.google, AdMoment::Armed);
  s.wait(140);
  EXPECT_TRUE(s.drewSprite(sprites::spr_logo));
  EXPECT_EQ(callCount(s, "add banner 1"), 0);
  s.wait(15);
  EXPECT_FALSE(s.game().exists<StudioLogo>());
  EXPECT_EQ(callCount(s, "add banner 1"), 1);
  s.wait(60);
  EXPECT_EQ(callCount(s, "add banner 1"), 1);
  EXPECT_EQ(s.game().count<RewardedHintOffer>(), 1);
  EXPECT_TRUE(s.ads().bannerShown());

  s.gotoRoom("Level_Map");  // a schedule room hides it
  EXPECT_FALSE(s.ads().bannerShown());
}

TEST(Banner, ALevelRoomLeftBeforeTheLogoHasGoneAddsNoBanner) {
  Scenario s;
  s.gotoRoom("Level_1");
  s.wait(100);
  s.gotoRoom("Level_Map");
  s.wait(200);
  EXPECT_EQ(callCount(s, "add banner 1"), 0);
}

}  // namespace
}  // namespace hog::test
