// The More Games page's exit button: back to the level map. It acts when the
// tap ends, so that the end of the tap does not land on the level map's
// controls (its logout button lies under this one).
#pragma once

#include "runtime/Instance.h"

namespace hog {

class oMoreGames_Exit : public Instance {
 public:
  oMoreGames_Exit();
  void onRelease() override;
};

}  // namespace hog
