// The simulated ad network: loading, showing, closing, rewards and the banner.
#include <gtest/gtest.h>

#include "runtime/sim/SimAdNetwork.h"

namespace hog::sim {
namespace {

// Each call takes the events since the last one. The tests rely on this: a call whose result is
// dropped clears the list before the next step.
std::vector<AdEvent> events(SimAdNetwork& ads) {
  std::vector<AdEvent> out;
  ads.poll(out);
  return out;
}

void frames(SimAdNetwork& ads, int n) {
  for (int i = 0; i < n; ++i) ads.update();
}

InputState tapAt(double x, double y) {
  InputState in;
  in.touch[0] = {true, true, false, x, y};
  return in;
}

const InputState kTapClose = tapAt(SimAdNetwork::kCloseX, SimAdNetwork::kCloseY);

// The one event of a type, or nullptr.
const AdEvent* find(const std::vector<AdEvent>& list, const std::string& type) {
  // The search goes on after a match so that a second event of the type fails the test. The result
  // points into the list, so with a temporary list it may be used only within the same expression.
  const AdEvent* found = nullptr;
  for (const AdEvent& e : list) {
    if (e.type != type) continue;
    EXPECT_EQ(found, nullptr) << "twice: " << type;
    found = &e;
  }
  return found;
}

TEST(SimAdNetwork, WithNoFillNothingEverBecomesReady) {
  // The arguments are the fill rate from 0 to 1, the frames a load takes, and the seed for the
  // fill.
  SimAdNetwork ads(0, 10, 7);
  ads.initialise("5f2b8c1e9a7d4e6f0b3c2a1d8e7f6a5b", 1);
  for (int round = 0; round < 20; ++round) {
    ads.loadInterstitial();
    ads.loadVideo();
    ads.loadRewarded();
    frames(ads, 10);
    const auto got = events(ads);
    // A load without fill still reports once, with value 0, so each round gives one event for each
    // of the three kinds.
    ASSERT_EQ(got.size(), 3u);
    for (const AdEvent& e : got) EXPECT_EQ(e.value, 0.0) << e.type;
  }
  EXPECT_FALSE(ads.interstitialReady());
  EXPECT_FALSE(ads.videoReady());
  EXPECT_FALSE(ads.rewardedReady());
}

TEST(SimAdNetwork, WithFullFillALoadIsReadyAfterItsFrames) {
  SimAdNetwork ads(1, 120, 7);
  ads.initialise("id", 0);
  ads.loadVideo();
  // One frame short of the 120 a load takes: neither the ready flag nor the event may come early.
  frames(ads, 119);
  EXPECT_FALSE(ads.videoReady());
  EXPECT_TRUE(events(ads).empty());
  ads.update();
  EXPECT_TRUE(ads.videoReady());
  // Loading one kind leaves the others alone.
  EXPECT_FALSE(ads.interstitialReady());
  const auto got = events(ads);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, "video_loaded");
  EXPECT_EQ(got[0].value, 1.0);
  EXPECT_TRUE(got[0].hasData);
}

TEST(SimAdNetwork, LoadsBeforeInitialisingFail) {
  SimAdNetwork ads(1, 5, 7);
  // The fill rate is 1, so the missing initialise is the only reason to fail. The failure still
  // arrives as an event after the 5 frames, not at once.
  ads.loadRewarded();
  frames(ads, 5);
  const auto got = events(ads);
  ASSERT_NE(find(got, "rewarded_loaded"), nullptr);
  EXPECT_EQ(find(got, "rewarded_loaded")->value, 0.0);
  EXPECT_FALSE(ads.rewardedReady());
  ads.initialise("id", 1);
  EXPECT_EQ(ads.publisherId(), "id");
  EXPECT_EQ(ads.mode(), 1);
}

TEST(SimAdNetwork, AFillRateBetweenGivesSomeOfEachTheSameForTheSameSeed) {
  // Plays 64 loads on a fresh network and writes each as '1' for filled or '0' for not, so that
  // whole runs can be compared as strings.
  auto outcomes = [](unsigned seed) {
    SimAdNetwork ads(0.5, 1, seed);
    ads.initialise("id", 0);
    std::string out;
    for (int i = 0; i < 64; ++i) {
      ads.loadInterstitial();
      ads.update();
      // A load takes one frame here, so a single update always leaves an event for at(0).
      out += events(ads).at(0).value == 1.0 ? '1' : '0';
    }
    return out;
  };
  const std::string first = outcomes(3);
  EXPECT_EQ(first, outcomes(3));
  EXPECT_NE(first.find('1'), std::string::npos);
  EXPECT_NE(first.find('0'), std::string::npos);
}

TEST(SimAdNetwork, ShowingConsumesTheLoadedAd) {
  SimAdNetwork ads(1, 1, 7);
  // Puts an ad in hand without initialise or waiting, and sends the same loaded event as a real
  // load.
  ads.makeReady(AdKind::Video);
  EXPECT_EQ(find(events(ads), "video_loaded")->value, 1.0);
  ads.showVideo();
  EXPECT_EQ(ads.showing(), AdKind::Video);
  // The ad is spent when it is shown, not when it is closed.
  EXPECT_FALSE(ads.videoReady());
  EXPECT_EQ(find(events(ads), "video_shown")->value, 1.0);
  ads.closeAd();
  EXPECT_EQ(ads.showing(), AdKind::None);
  ASSERT_NE(find(events(ads), "video_hidden"), nullptr);
  ads.showVideo();  // none held
  EXPECT_EQ(ads.showing(), AdKind::None);
  // A show with nothing held is reported as well, with value 0.
  EXPECT_EQ(find(events(ads), "video_shown")->value, 0.0);
}

TEST(SimAdNetwork, TheCloseButtonWorksOnlyAfterItsDelay) {
  // One kind of ad, the frames until its close button works, and the events expected for closing
  // and for clicking it.
  struct Case {
    AdKind kind;
    int closeFrames;
    const char* hidden;
    const char* clicked;
  };
  const Case cases[] = {
      {AdKind::Interstitial, SimAdNetwork::kInterstitialCloseFrames, "interstitial_hidden", "interstitial_clicked"},
      {AdKind::Video, SimAdNetwork::kVideoCloseFrames, "video_hidden", "video_clicked"},
      {AdKind::Rewarded, SimAdNetwork::kVideoCloseFrames, "rewarded_hidden", "rewarded_clicked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    SimAdNetwork ads(1, 1, 7);
    ads.makeReady(c.kind);
    c.kind == AdKind::Interstitial ? ads.showInterstitial() : c.kind == AdKind::Video ? ads.showVideo()
                                                                                      : ads.showRewarded();
    // Drops the loaded and shown events, so that the checks below see only what the taps cause.
    events(ads);
    // Stops one frame before the button works; the single update further down supplies the missing
    // frame.
    frames(ads, c.closeFrames - 1);
    EXPECT_TRUE(ads.handleInput(kTapClose));
    EXPECT_EQ(ads.showing(), c.kind);
    EXPECT_TRUE(events(ads).empty());  // a tap on the inactive button is no click either
    // A tap away from the button counts as a click on the ad and does not close it.
    EXPECT_TRUE(ads.handleInput(tapAt(480, 320)));
    EXPECT_NE(find(events(ads), c.clicked), nullptr);
    EXPECT_EQ(ads.showing(), c.kind);
    EXPECT_TRUE(ads.handleInput(InputState{}));  // every input is taken while shown
    ads.update();
    EXPECT_TRUE(ads.handleInput(kTapClose));
    EXPECT_EQ(ads.showing(), AdKind::None);
    EXPECT_NE(find(events(ads), c.hidden), nullptr);
    // With the ad gone, the same tap is left for the game.
    EXPECT_FALSE(ads.handleInput(kTapClose));
  }
}

TEST(SimAdNetwork, TheRewardIsGrantedOnlyWhenWatchedToTheEnd) {
  // Frames watched before closing, and the reward value expected. The middle two rows sit on
  // either side of the limit: one frame short gives 0, the exact count gives 1.
  const std::pair<int, double> cases[] = {
      {SimAdNetwork::kVideoCloseFrames, 0},  // closed as soon as the button worked
      {SimAdNetwork::kRewardFrames - 1, 0},
      {SimAdNetwork::kRewardFrames, 1},
      {SimAdNetwork::kRewardFrames + 100, 1},
  };
  for (const auto& [watched, granted] : cases) {
    SCOPED_TRACE(watched);
    SimAdNetwork ads(1, 1, 7);
    ads.makeReady(AdKind::Rewarded);
    ads.showRewarded();
    frames(ads, watched);
    events(ads);
    ads.handleInput(kTapClose);
    const auto got = events(ads);
    // Closing a rewarded ad sends this event either way; its value tells whether the reward was
    // earned.
    ASSERT_NE(find(got, "reward_granted"), nullptr);
    EXPECT_EQ(find(got, "reward_granted")->value, granted);
  }
  // A plain video watched just as long sends no reward event at all, not even one with value 0.
  SimAdNetwork video(1, 1, 7);
  video.makeReady(AdKind::Video);
  video.showVideo();
  frames(video, SimAdNetwork::kRewardFrames);
  video.handleInput(kTapClose);
  EXPECT_EQ(find(events(video), "reward_granted"), nullptr);  // only rewarded ads reward
}

TEST(SimAdNetwork, OneFullScreenAdAtATime) {
  SimAdNetwork ads(1, 1, 7);
  ads.makeReady(AdKind::Interstitial);
  ads.makeReady(AdKind::Video);
  ads.showInterstitial();
  ads.showVideo();
  // The second show is refused while the first ad is up. It reports value 0 and the video stays in
  // hand.
  EXPECT_EQ(ads.showing(), AdKind::Interstitial);
  EXPECT_TRUE(ads.videoReady());  // not spent on a show that could not happen
  EXPECT_EQ(find(events(ads), "video_shown")->value, 0.0);
}

TEST(SimAdNetwork, TheBannerLoadsShowsAndGoes) {
  SimAdNetwork ads(1, 500, 7);
  ads.initialise("id", 0);
  ads.removeBanner();  // with none shown: nothing happens
  EXPECT_TRUE(events(ads).empty());
  ads.addBanner(1);
  ads.addBanner(1);  // while loading: still one banner
  // The banner is waited for with kBannerLoadFrames, not with the 500 frames given for loads.
  frames(ads, SimAdNetwork::kBannerLoadFrames);
  EXPECT_TRUE(ads.bannerShown());
  // find also fails on duplicates, so this shows that the second addBanner started no second load.
  EXPECT_EQ(find(events(ads), "banner_loaded")->value, 1.0);
  EXPECT_TRUE(ads.handleInput(tapAt(480, kPortHeight - 10)));
  EXPECT_NE(find(events(ads), "banner_clicked"), nullptr);
  EXPECT_FALSE(ads.handleInput(tapAt(480, 300)));  // the game keeps the rest of the screen
  ads.removeBanner();
  EXPECT_FALSE(ads.bannerShown());
  ads.addBanner(1);
  // Waiting the full load time afterwards shows that the removal cancelled the load and did not
  // merely hide the banner.
  ads.removeBanner();  // removed while loading: it never appears
  frames(ads, SimAdNetwork::kBannerLoadFrames);
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_TRUE(events(ads).empty());
  // The log holds calls that had no effect too: the removal with no banner and the repeated add.
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"initialise", "remove banner", "add banner 1", "add banner 1",
                                                   "remove banner", "add banner 1", "remove banner"}));
}

TEST(SimAdNetwork, KeepsALogOfTheCallsMade) {
  SimAdNetwork ads(1, 1, 7);
  ads.initialise("id", 0);
  ads.loadInterstitial();
  ads.loadVideo();
  ads.loadRewarded();
  // A query, not an action, so it is missing from the expected log.
  ads.interstitialReady();
  // Nothing is ready, as no frame has passed since the load, but the call is logged all the same.
  ads.showRewarded();
  ads.resumeFix();
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"initialise", "load interstitial", "load video", "load rewarded",
                                                   "show rewarded", "resume fix"}));
}

}  // namespace
}  // namespace hog::sim
