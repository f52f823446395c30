#include "shell/Kinds.h"

namespace hog {

void registerShellKinds(Registry& /*registry*/) {}

}  // namespace hog
