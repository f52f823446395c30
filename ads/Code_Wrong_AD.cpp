#include "ads/Code_Wrong_AD.h"

#include "ads/AdRules.h"

namespace hog {

// hintad: 0 no request, 1 asked for by the hint button, 3 question open (or Yes with no ad ready).
void Code_Wrong_AD::onStep() {
  GlobalState& g = globals(*this);
  if (adsAllowed(g) && g.hintad == 1) {
    hint = game().dialogs().askAsync(kQuestion);
    g.hintad = 3;
  }
}

void Code_Wrong_AD::onDialogResult(const DialogResult& result) {
  if (result.id != hint) return;
  GlobalState& g = globals(*this);
  if (result.status != 1) {
    g.hintad = 0;
    return;
  }
  if (showFirstReadyAd(game(), g, {AdKind::Rewarded, AdKind::Video, AdKind::Interstitial})) {
    g.hintadshown = 1;
    g.hintad = 0;
    g.played = 0;
    g.timerkill = 1;
  }
}

}  // namespace hog
