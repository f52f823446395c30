// The object kinds of the ads subsystem, registered under their names.
#pragma once

#include "runtime/Game.h"

namespace hog {

void registerAdsKinds(Registry& registry);

}  // namespace hog
