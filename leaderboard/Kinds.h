// The object kinds of the leaderboard subsystem, registered under their names.
#pragma once

#include "runtime/Game.h"

namespace hog {

void registerLeaderboardKinds(Registry& registry);

}  // namespace hog
