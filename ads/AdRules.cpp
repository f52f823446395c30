#include "ads/AdRules.h"

namespace hog {

namespace {

int& readinessFlag(GlobalState& g, AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return g.ad_loaded;
    case AdKind::Video: return g.video_loaded;
    case AdKind::Rewarded: break;
  }
  return g.reward_loaded;
}

bool networkReady(AdNetwork& ads, AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return ads.interstitialReady();
    case AdKind::Video: return ads.videoReady();
    case AdKind::Rewarded: break;
  }
  return ads.rewardedReady();
}

void show(AdNetwork& ads, AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: ads.showInterstitial(); return;
    case AdKind::Video: ads.showVideo(); return;
    case AdKind::Rewarded: ads.showRewarded(); return;
  }
}

}  // namespace

bool showFirstReadyAd(Game& game, GlobalState& g, std::initializer_list<AdKind> order) {
  for (AdKind kind : order) {
    int& flag = readinessFlag(g, kind);
    if (flag == 1 || networkReady(game.ads(), kind)) {
      flag = 0;
      show(game.ads(), kind);
      return true;
    }
  }
  return false;
}

}  // namespace hog
