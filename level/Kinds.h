// The object kinds of the level subsystem, registered under their names.
#pragma once

#include "runtime/Game.h"

namespace hog {

void registerLevelKinds(Registry& registry);

}  // namespace hog
