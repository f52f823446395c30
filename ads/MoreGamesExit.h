// The More Games page's exit button: back to the level map.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class oMoreGames_Exit : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Exit";
  oMoreGames_Exit();
  void onPress() override;
};

}  // namespace hog
