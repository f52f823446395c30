#include "ads/Code_ShowAD.h"

#include "ads/AdRules.h"
#include "ads/Code_Show_Google.h"
#include "ads/Code_Wrong_AD.h"
#include "ads/Logo_Corvane.h"

namespace hog {

namespace {
constexpr int kBannerPosition = 1;
}

void Code_ShowAD::onCreate() {
  banner_yes = 0;
  if (adsAllowed(globals(*this))) bannershown = 0;
}

void Code_ShowAD::onStep() {
  GlobalState& g = globals(*this);
  if (game().exists<Code_Show_Google>()) {  // a schedule room never shows the banner
    banner_yes = 0;
    bannershown = 0;
    return;
  }
  if (adsAllowed(g) && bannershown == 0) {
    bannershown = 1;
    g.ads.google = AdMoment::Armed;
    if (!game().exists<Code_Wrong_AD>()) game().create<Code_Wrong_AD>(0, 0);
    if (!game().exists<Logo_Corvane>()) game().create<Logo_Corvane>(Logo_Corvane::kX, Logo_Corvane::kY);
    banner_yes = 1;
  }
  if (banner_yes == 1 && !game().exists<Logo_Corvane>()) {
    game().ads().addBanner(kBannerPosition);
    banner_yes = 2;
  }
}

}  // namespace hog
