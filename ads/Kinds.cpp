#include "shell/Kinds.h"

namespace hog {

void registerAdsKinds(Registry& /*registry*/) {}

}  // namespace hog
