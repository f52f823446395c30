/*
 * Moves hintad from Asked to Open when the question goes up, and back to None when the player
 * declines or an ad is shown.
 */
#include "ads/RewardedHintOffer.h"

#include "ads/AdRules.h"

namespace hog {

void RewardedHintOffer::onStep() {
  GlobalState& g = globals(*this);
  if (adsAllowed(g) && g.ads.hintad == HintAd::Asked) {
    hint = game().dialogs().askAsync(kQuestion);
    // Leaving Asked keeps the next step from asking again.
    g.ads.hintad = HintAd::Open;
  }
}

void RewardedHintOffer::onDialogResult(const DialogResult& result) {
  if (result.id != hint) return;
  GlobalState& g = globals(*this);
  if (result.status != 1) {
    g.ads.hintad = HintAd::None;
    return;
  }
  if (showFirstReadyAd(game(), g, {AdKind::Rewarded, AdKind::Video, AdKind::Interstitial})) {
    g.ads.hintadshown = true;
    g.ads.hintad = HintAd::None;
    g.ads.played = 0;
    g.scene.stopCountdown();
  }
}

}  // namespace hog
