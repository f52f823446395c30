/*
 * Runs two timers and an event table side by side. A step starts the reload countdown, whose alarm
 * requests the missing ads and sets checker so that the next step starts it again; a one-off alarm
 * from onCreate initialises the network. The readiness flags in g.ads tie the parts together:
 * onAdEvent writes them from the network's answers, and reloadMissing reads them to decide what to
 * request.
 */
#include "ads/AdBridge.h"

#include <string_view>

#include "ads/AdRules.h"

namespace hog {

namespace {

constexpr int kInitAlarm = 5;
constexpr int kReloadAlarm = 0;
constexpr int kInitDelay = 5;
constexpr int kReloadFrames = 60;
constexpr int kPauseCountdown = 5;

// What one kind of network event does: the readiness flag it sets from its
// success flag (none for most kinds) and its debug log lines.
struct EventRule {
  std::string_view type;
  bool Ads::*flag;
  const char* okLine;    // nullptr: no line
  const char* failLine;  // when the success flag is false
};

constexpr EventRule kRules[] = {
    {"reward_granted", nullptr, "Reward OK!", "NO Reward!"},
    {"interstitial_loaded", &Ads::ad_loaded, "Ad loaded!", "Ad failed to load!"},
    {"interstitial_shown", nullptr, nullptr, nullptr},
    {"interstitial_hidden", nullptr, "Ad hidden!", "Ad hidden!"},
    {"interstitial_clicked", nullptr, "Ad clicked!", "Ad clicked!"},
    {"video_loaded", &Ads::video_loaded, "Video loaded!", "Video failed to load!"},
    {"video_shown", nullptr, nullptr, nullptr},
    {"video_hidden", nullptr, "Video hidden!", "Video hidden!"},
    {"video_clicked", nullptr, "Video clicked!", "Video clicked!"},
    {"rewarded_loaded", &Ads::reward_loaded, "Reward loaded!", "Reward failed to load!"},
    {"rewarded_shown", nullptr, "Reward showed!", "Reward failed to show!"},
    {"rewarded_hidden", nullptr, "Reward hidden!", "Reward hidden!"},
    {"rewarded_clicked", nullptr, "Reward clicked!", "Reward clicked!"},
    {"banner_loaded", nullptr, nullptr, nullptr},
    {"banner_clicked", nullptr, "Banner clicked!", "Banner clicked!"},
};

// A rule without a flag leaves the readiness flags alone and a null line logs nothing, so
// video_shown has no effect here.
void apply(const EventRule& rule, bool ok, GlobalState& g, DebugLog& log) {
  if (rule.flag) g.ads.*rule.flag = ok;
  if (const char* line = ok ? rule.okLine : rule.failLine) log.line(line);
}

}  // namespace

AdBridge::AdBridge() { persistent = true; }

// The network is initialised 5 frames from here, while the first reload comes 60 frames after the
// first step, so initialise goes ahead of the first load request.
void AdBridge::onCreate() {
  GlobalState& g = globals(*this);
  g.ads.ad_loaded = g.ads.video_loaded = g.ads.reward_loaded = false;
  pausefixer = game().device().isIos() ? 1 : 0;
  alarm[kInitAlarm] = kInitDelay;
  checker = 1;
}

void AdBridge::onStep() {
  resumeFix();
  if (checker == 1) {
    checker = 0;
    alarm[kReloadAlarm] = kReloadFrames;
  }
}

// While the app is paused, each step puts the countdown back to 5. Afterwards it runs 5, 4, 3, 2,
// 1, so the fix is called once, on the fourth unpaused step, and 1 then means idle until the next
// pause.
void AdBridge::resumeFix() {
  if (pausefixer == 0) return;
  if (game().input().appPaused) {
    pausefixer = kPauseCountdown;
  } else if (pausefixer > 1) {
    --pausefixer;
    if (pausefixer == 1 && adsAllowed(globals(*this))) game().ads().resumeFix();
  }
}

void AdBridge::onAlarm(int n) {
  const GlobalState& g = globals(*this);
  if (n == kInitAlarm) {
    if (adsAllowed(g)) game().ads().initialise(game().settings().publisherId, g.edition.test == TestMode::On ? 1 : 0);
  } else if (n == kReloadAlarm) {
    checker = 1;
    reloadMissing();
  }
}

void AdBridge::reloadMissing() {
  const GlobalState& g = globals(*this);
  if (!adsAllowed(g)) return;
  AdNetwork& ads = game().ads();
  if (!g.ads.ad_loaded) ads.loadInterstitial();
  if (!g.ads.video_loaded) ads.loadVideo();
  if (!g.ads.reward_loaded) ads.loadRewarded();
}

void AdBridge::onAdEvent(const AdEvent& event) {
  DebugLog& log = game().log();
  if (!event.hasData) {
    log.line("Ad network event data corrupted");
    return;
  }
  log.line("Ad network event: " + event.type);
  // An event without a value counts as failed, which for a loaded event clears its flag and lets
  // the next reload ask again.
  const bool ok = event.value.value_or(0) != 0;
  GlobalState& g = globals(*this);
  for (const EventRule& rule : kRules) {
    if (event.type == rule.type) {
      apply(rule, ok, g, log);
      break;
    }
  }
}

}  // namespace hog
