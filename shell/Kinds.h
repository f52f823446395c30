// Registration of every object kind of the game under its name.
#pragma once

#include "runtime/Game.h"

namespace hog {

void registerShellKinds(Registry& registry);
void registerLevelKinds(Registry& registry);
void registerLeaderboardKinds(Registry& registry);
void registerAdsKinds(Registry& registry);

inline void registerAllKinds(Registry& registry) {
  registerShellKinds(registry);
  registerLevelKinds(registry);
  registerLeaderboardKinds(registry);
  registerAdsKinds(registry);
}

}  // namespace hog
