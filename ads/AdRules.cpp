/*
 * Walks the caller's order and shows at most one ad, joining the stored readiness flags with live
 * queries to the network.
 */
#include "ads/AdRules.h"

namespace hog {

namespace {

// Returns a reference so the caller can test the flag and clear it in place.
bool& readinessFlag(GlobalState& g, AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return g.ads.ad_loaded;
    case AdKind::Video: return g.ads.video_loaded;
    case AdKind::Rewarded: break;
  }
  return g.ads.reward_loaded;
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
    bool& flag = readinessFlag(g, kind);
    if (flag || networkReady(game.ads(), kind)) {
      // Clearing the flag makes Code_LoadAD request a replacement at its next reload. With order
      // Video, Rewarded and only reward_loaded set, the network is asked about video first.
      flag = false;
      show(game.ads(), kind);
      return true;
    }
  }
  return false;
}

}  // namespace hog
