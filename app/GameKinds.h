// Every object kind of the game, registered by each platform's app.
#pragma once

#include "ads/Kinds.h"
#include "leaderboard/Kinds.h"
#include "level/Kinds.h"
#include "runtime/Game.h"
#include "shell/Kinds.h"

namespace hog {

inline void registerGameKinds(Registry& registry) {
  registerShellKinds(registry);
  registerLevelKinds(registry);
  registerLeaderboardKinds(registry);
  registerAdsKinds(registry);
}

}  // namespace hog
