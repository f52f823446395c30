#include "shell/Kinds.h"

namespace hog {

void registerLeaderboardKinds(Registry& /*registry*/) {}

}  // namespace hog
