/*
 * Works as a small state machine in onStep: the first step with ads allowed does the set-up, and a
 * step that finds no logo left adds the banner. While an InterstitialSchedule exists, both state
 * fields are held at 0, so the set-up starts over once it is gone.
 */
#include "ads/BannerRoom.h"

#include "ads/AdRules.h"
#include "ads/InterstitialSchedule.h"
#include "ads/RewardedHintOffer.h"
#include "ads/StudioLogo.h"

namespace hog {

namespace {
constexpr int kBannerPosition = 1;
}

void BannerRoom::onCreate() {
  banner_yes = 0;
  if (adsAllowed(globals(*this))) bannershown = 0;
}

void BannerRoom::onStep() {
  GlobalState& g = globals(*this);
  if (game().exists<InterstitialSchedule>()) {  // a schedule room never shows the banner
    banner_yes = 0;
    bannershown = 0;
    return;
  }
  if (adsAllowed(g) && bannershown == 0) {
    bannershown = 1;
    g.ads.google = AdMoment::Armed;
    if (!game().exists<RewardedHintOffer>()) game().create<RewardedHintOffer>(0, 0);
    if (!game().exists<StudioLogo>()) game().create<StudioLogo>(StudioLogo::kX, StudioLogo::kY);
    banner_yes = 1;
  }
  // The move to 2 keeps addBanner from being called again on every following step.
  if (banner_yes == 1 && !game().exists<StudioLogo>()) {
    game().ads().addBanner(kBannerPosition);
    banner_yes = 2;
  }
}

}  // namespace hog
