/*
 * Decides on creation whether the room entered counts towards an ad, then acts a few frames later
 * through alarms. It depends on BannerRoom having set google to Armed in the shared state, and
 * adMoment checks that and the ad rules again because they may have changed during the delay.
 */
#include "ads/InterstitialSchedule.h"

#include "AssetNames.h"
#include "ads/AdRules.h"

namespace hog {

namespace {

constexpr int kFallbackAlarm = 0;
constexpr int kAdMomentAlarm = 1;
constexpr int kAdMomentDelay = 5;
constexpr int kFallbackDelay = 5;
constexpr int kEntriesBeforeAd = 4;  // an ad comes once more entries than this were counted

}  // namespace

void InterstitialSchedule::onCreate() {
  GlobalState& g = globals(*this);
  roomname = game().roomName();
  // Help_Screen takes one count back, so Main_Screen, Help_Screen, Main_Screen adds 1 - 1 + 1 = 1,
  // the same as a single visit to the main screen.
  if (roomname == rooms::Help_Screen) {
    --g.ads.played;
  } else if (roomname == rooms::Main_Screen) {
    ++g.ads.played;
  } else if (roomname != rooms::More_Games && adsAllowed(g) && g.ads.google == AdMoment::Armed) {
    ++g.ads.played;
    alarm[kAdMomentAlarm] = kAdMomentDelay;
  }
  if (adsAllowed(g)) game().ads().removeBanner();
}

void InterstitialSchedule::onAlarm(int n) {
  if (n == kAdMomentAlarm) {
    adMoment();
  } else if (n == kFallbackAlarm) {
    game().gotoRoom(rooms::More_Games);
  }
}

void InterstitialSchedule::adMoment() {
  GlobalState& g = globals(*this);
  if (!adsAllowed(g)) return;
  if (g.ads.played > kEntriesBeforeAd && g.ads.google == AdMoment::Armed) {
    if (showFirstReadyAd(game(), g, {AdKind::Video, AdKind::Rewarded, AdKind::Interstitial})) {
      g.ads.google = AdMoment::Shown;
    } else {
      g.ads.google = AdMoment::NothingReady;
      alarm[kFallbackAlarm] = kFallbackDelay;
    }
    // The count restarts whether or not an ad was ready, and as google has left Armed, a banner
    // room must arm the schedule again before the next ad.
    g.ads.played = 0;
  }
  game().ads().removeBanner();
}

}  // namespace hog
