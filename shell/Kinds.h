// The object kinds of the shell subsystem, registered under their names.
#pragma once

#include "runtime/Game.h"

namespace hog {

void registerShellKinds(Registry& registry);

}  // namespace hog
