#include "shell/Kinds.h"

namespace hog {

void registerLevelKinds(Registry& /*registry*/) {}

}  // namespace hog
