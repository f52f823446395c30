// The ad bridge: start values, the network's initialisation, the reload
// cadence, the network's events and the iOS resume fix; the test overlay.
#include <gtest/gtest.h>

#include <set>

#include "ads/AdBridge.h"
#include "ads/AdsStartUp.h"
#include "tests/ads/AdsTestSupport.h"

namespace hog::test {
namespace {

using sim::AdKind;

// Steps the ad bridge frame by frame inside a simulated game and checks what it leaves behind: the
// readiness flags in the global state, the simulated network's record of calls, and the debug log.
// Scenario has already run frame 1 when a test gets it, so frame numbers below count on from 1.
// Load requests go from the bridge to the network, answers come back as events that raise or clear
// a flag, and the flag decides whether that kind is loaded again in the next round. Some tests let
// the network send the events, others hand them straight to onAdEvent.
TEST(AdBridge, StartsWithTheEditionFlagsAndAnIdleSchedule) {
  Scenario s;
  const GlobalState& g = s.g();
  EXPECT_TRUE(g.edition.free);
  EXPECT_FALSE(g.edition.iap);
  EXPECT_TRUE(g.edition.play);
  EXPECT_FALSE(g.edition.amazon);
  EXPECT_FALSE(g.edition.ios);
  EXPECT_EQ(g.edition.test, TestMode::Off);
  EXPECT_EQ(g.ads.google, AdMoment::Idle);
  EXPECT_EQ(g.ads.switcher, MorePage::JustLaunched);
  EXPECT_FALSE(g.scene.timerkill);
  EXPECT_FALSE(g.ads.ad_loaded || g.ads.video_loaded || g.ads.reward_loaded);
  // Both survive the start-up room.
  EXPECT_TRUE(s.game().exists<AdsStartUp>());
  EXPECT_TRUE(s.game().exists<AdBridge>());
}

TEST(AdBridge, InitialisesTheNetworkOnceFiveFramesAfterStartInTheBuildsMode) {
  for (int test : {0, 1}) {
    Scenario s;                 // frame 1 has run
    // Set after frame 1 but before frame 5: the mode the network reports is the one in force at
    // initialisation, not the one at construction.
    s.g().edition.test = static_cast<TestMode>(test);
    s.wait(3);                  // frame 4
    EXPECT_FALSE(s.ads().initialised()) << "test " << test;
    s.wait(1);                  // frame 5
    ASSERT_TRUE(s.ads().initialised()) << "test " << test;
    EXPECT_EQ(s.ads().publisherId(), s.game().settings().publisherId);
    EXPECT_EQ(s.ads().mode(), test);
    s.wait(200);
    EXPECT_EQ(callCount(s, "initialise"), 1);
  }
}

TEST(AdBridge, LoadsEveryKindThatIsNotReadyEverySixtyFrames) {
  Scenario s(adOptions(0, 10));  // every load fails
  s.wait(59);                                          // frame 60
  EXPECT_EQ(callCount(s, "load interstitial"), 0);
  s.wait(1);                                           // frame 61: 60 frames after the bridge's first step
  EXPECT_EQ(callCount(s, "load interstitial"), 1);
  EXPECT_EQ(callCount(s, "load video"), 1);
  EXPECT_EQ(callCount(s, "load rewarded"), 1);
  // 300 frames from frame 61 end exactly on frame 361, the sixth round (61, 121, 181, 241, 301,
  // 361), hence six calls of each kind.
  s.wait(60 * 5);                                      // failures are asked for again without end
  EXPECT_EQ(callCount(s, "load interstitial"), 6);
  EXPECT_EQ(callCount(s, "load video"), 6);
  EXPECT_EQ(callCount(s, "load rewarded"), 6);
  EXPECT_FALSE(s.g().ads.ad_loaded || s.g().ads.video_loaded || s.g().ads.reward_loaded);
}

TEST(AdBridge, AReadyKindIsNotLoadedAgainUntilALoadOfItFails) {
  Scenario s(adOptions(0, 10));
  makeReady(s, {AdKind::Video});
  ASSERT_TRUE(s.g().ads.video_loaded);
  // Any stretch of 180 frames holds three rounds, wherever makeReady left the frame count.
  s.wait(60 * 3);
  EXPECT_EQ(callCount(s, "load video"), 0);
  EXPECT_EQ(callCount(s, "load rewarded"), 3);

  s.game().first<AdBridge>()->onAdEvent({true, "video_loaded", 0.0});
  EXPECT_FALSE(s.g().ads.video_loaded);
  s.wait(60);
  EXPECT_EQ(callCount(s, "load video"), 1);
}

// Sends one event after another to the same bridge. All three flags are raised before each, so a 0
// in a row marks the flag the event must clear and the 1s show that the others were left alone. A
// loaded event succeeds with 1 or 2 and fails with 0 or no value; shown, hidden and clicked events
// leave the flags as they are.
TEST(AdBridge, NetworkEventsSetTheReadinessFlagsAndLogTheirLines) {
  struct Case {
    AdEvent event;
    std::vector<std::string> lines;  // after the announcing line
    int ad, video, reward;           // flags afterwards, all starting at 1
  } cases[] = {
      {{true, "interstitial_loaded", 1.0}, {"Ad loaded!"}, 1, 1, 1},
      {{true, "interstitial_loaded", 0.0}, {"Ad failed to load!"}, 0, 1, 1},
      {{true, "interstitial_loaded", std::nullopt}, {"Ad failed to load!"}, 0, 1, 1},
      {{true, "interstitial_shown", 1.0}, {}, 1, 1, 1},
      {{true, "interstitial_hidden", 1.0}, {"Ad hidden!"}, 1, 1, 1},
      {{true, "interstitial_clicked", std::nullopt}, {"Ad clicked!"}, 1, 1, 1},
      {{true, "video_loaded", 0.0}, {"Video failed to load!"}, 1, 0, 1},
      {{true, "video_loaded", 2.0}, {"Video loaded!"}, 1, 1, 1},
      {{true, "video_shown", 0.0}, {}, 1, 1, 1},
      {{true, "video_hidden", std::nullopt}, {"Video hidden!"}, 1, 1, 1},
      {{true, "video_clicked", std::nullopt}, {"Video clicked!"}, 1, 1, 1},
      {{true, "rewarded_loaded", 0.0}, {"Reward failed to load!"}, 1, 1, 0},
      {{true, "rewarded_loaded", 1.0}, {"Reward loaded!"}, 1, 1, 1},
      {{true, "rewarded_shown", 1.0}, {"Reward showed!"}, 1, 1, 1},
      {{true, "rewarded_shown", 0.0}, {"Reward failed to show!"}, 1, 1, 1},
      {{true, "rewarded_hidden", std::nullopt}, {"Reward hidden!"}, 1, 1, 1},
      {{true, "rewarded_clicked", std::nullopt}, {"Reward clicked!"}, 1, 1, 1},
      {{true, "reward_granted", 1.0}, {"Reward OK!"}, 1, 1, 1},
      {{true, "reward_granted", 0.0}, {"NO Reward!"}, 1, 1, 1},
      {{true, "reward_granted", std::nullopt}, {"NO Reward!"}, 1, 1, 1},
      {{true, "banner_loaded", 1.0}, {}, 1, 1, 1},
      {{true, "banner_clicked", std::nullopt}, {"Banner clicked!"}, 1, 1, 1},
      {{true, "something_new", 0.0}, {}, 1, 1, 1},
      {{true, "", std::nullopt}, {}, 1, 1, 1},
  };
  Scenario s;
  auto* bridge = s.game().first<AdBridge>();
  ASSERT_NE(bridge, nullptr);
  for (const Case& c : cases) {
    GlobalState& g = s.g();
    g.ads.ad_loaded = g.ads.video_loaded = g.ads.reward_loaded = true;
    // The log grows through the whole scenario, so its length before the event marks where this
    // event's own lines begin.
    const std::size_t before = s.debugLog().size();
    bridge->onAdEvent(c.event);
    const std::vector<std::string> logged(s.debugLog().begin() + before, s.debugLog().end());
    ASSERT_FALSE(logged.empty()) << c.event.type;
    EXPECT_EQ(logged[0], "Ad network event: " + c.event.type);
    EXPECT_EQ(std::vector<std::string>(logged.begin() + 1, logged.end()), c.lines) << c.event.type;
    EXPECT_EQ(g.ads.ad_loaded, c.ad) << c.event.type;
    EXPECT_EQ(g.ads.video_loaded, c.video) << c.event.type;
    EXPECT_EQ(g.ads.reward_loaded, c.reward) << c.event.type;
  }
}

TEST(AdBridge, AnEventWithoutDataIsLoggedAsCorruptedAndChangesNothing) {
  Scenario s;
  s.g().ads.ad_loaded = true;
  const std::size_t before = s.debugLog().size();
  // With data present, the same type and value would clear ad_loaded and write two lines; without
  // it the flag stays up and one line is written.
  s.game().first<AdBridge>()->onAdEvent({false, "interstitial_loaded", 0.0});
  ASSERT_EQ(s.debugLog().size(), before + 1);
  EXPECT_EQ(s.debugLog().back(), "Ad network event data corrupted");
  EXPECT_TRUE(s.g().ads.ad_loaded);
}

TEST(AdBridge, TheNetworksOwnEventsReachTheFlags) {
  Scenario s(adOptions(1, 10));
  // Loads succeed after 10 frames, so the first round at frame 61 is answered well within the
  // limit. The wait ends on the rewarded flag, so the other two kinds must have been answered by
  // then too.
  ASSERT_TRUE(runUntil(s, [&] { return s.g().ads.reward_loaded; }, 200));
  EXPECT_TRUE(s.g().ads.ad_loaded);
  EXPECT_TRUE(s.g().ads.video_loaded);
  const auto& log = s.debugLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "Reward loaded!"), log.end());
}

// The frames in which the bridge called the resume fix over the first 60
// frames, with the app sent to the background for a few frames after each
// of the given frames (the pause is seen in the first frame back).
std::vector<long> resumeFixFrames(bool ios, std::set<long> hiddenAfter) {
  ScenarioOptions options;
  options.ios = ios;
  Scenario s(options);
  std::vector<long> frames;
  while (s.game().frameCount() < 60) {
    const int before = callCount(s, "resume fix");
    s.wait(1);
    if (callCount(s, "resume fix") > before) frames.push_back(s.game().frameCount());
    // Hiding comes after the frame has been recorded, so the next counted frame is the first one
    // back. The time spent hidden adds nothing to the frame count.
    if (hiddenAfter.count(s.game().frameCount())) s.hide(30);
  }
  return frames;
}

// The pause is seen one frame after the hide and the fix follows four frames later: 10 + 1 + 4 =
// 15. A new pause during the countdown restarts it, so hides after 10 and 13 give a single fix at
// 14 + 4 = 18 and none at 15.
TEST(AdBridge, OnIosTheResumeFixComesFourFramesAfterTheAppIsBack) {
  struct Case {
    const char* name;
    bool ios;
    std::set<long> hiddenAfter;
    std::vector<long> fixes;
  } cases[] = {
      {"one pause", true, {10}, {15}},
      {"a pause again while counting down", true, {10, 13}, {18}},
      {"two pauses far apart", true, {10, 30}, {15, 35}},
      {"no pause", true, {}, {}},
      {"not iOS", false, {10, 11}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(resumeFixFrames(c.ios, c.hiddenAfter), c.fixes) << c.name;
}

TEST(AdsOverlay, ShowsTheRunLayoutAndTheAdStateInATestBuildOnly) {
  Scenario s;
  s.wait(1);
  EXPECT_EQ(s.findText("ADs Info"), nullptr);

  GlobalState& g = s.g();
  g.edition.test = TestMode::On;
  g.ads.played = 3;
  g.ads.video_loaded = true;
  s.wait(1);
  // Looks a text up by exact screen position and font, so the checks below pin the place as well
  // as the value.
  auto at = [&](double x, double y) -> std::string {
    for (const DrawCall* t : s.texts())
      if (t->screen && t->x == x && t->y == y && t->font == "overlay") return t->name;
    return "(nothing)";
  };
  EXPECT_EQ(at(0, 0), "Instances");
  EXPECT_EQ(at(100, 0), std::to_string(s.game().instanceCount()));
  EXPECT_EQ(at(280, 0), std::to_string(g.run.level));
  EXPECT_EQ(at(450, 0), "Main_Screen");
  EXPECT_EQ(at(865, 0), "ADs Info");
  EXPECT_EQ(at(0, 80), "Numbers 31 - 40");
  // The numbers count from 1 in rows of ten: number 1 stands at (200, 20), and number 40 ends the
  // fourth row at 200 + 9 * 40 = 560, y = 80.
  EXPECT_EQ(at(200, 20), std::to_string(g.run.random_number[1]));
  EXPECT_EQ(at(560, 80), std::to_string(g.run.random_number[40]));
  EXPECT_EQ(at(600, 0), "Room 1");
  // Rooms run down in columns of five, 20 apart, with the value 100 to the right of its label:
  // room 3 is at y = 40, and room 10 ends the second column at y = 80.
  EXPECT_EQ(at(700, 40), std::to_string(g.run.random_level[3]));
  EXPECT_EQ(at(730, 80), "Room 10");
  EXPECT_EQ(at(830, 80), std::to_string(g.run.random_level[10]));
  EXPECT_EQ(at(920, 20), "3");  // played
  EXPECT_EQ(at(920, 60), "1");  // video ready
  EXPECT_EQ(at(920, 40), "0");  // interstitial not ready
}

}  // namespace
}  // namespace hog::test
