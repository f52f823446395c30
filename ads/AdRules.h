// Rules shared by every ad object: when ads may run at all, and which
// full-screen ad to show when several kinds may be ready.
#pragma once

#include <initializer_list>

#include "shell/GlobalState.h"

namespace hog {

// Ads run only in the ad-supported edition without the in-app purchase.
inline bool adsAllowed(const GlobalState& g) { return g.edition.free && !g.edition.iap; }

enum class AdKind { Interstitial, Video, Rewarded };

// Shows the first kind of the order that is ready: its readiness flag is
// trusted when 1, otherwise the network is asked. The shown kind's flag goes
// back to 0. False when no kind of the order was ready.
bool showFirstReadyAd(Game& game, GlobalState& g, std::initializer_list<AdKind> order);

}  // namespace hog
