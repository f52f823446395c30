// The More Games page's exit button: back to the level map.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class MoreGamesExit : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Exit";
  MoreGamesExit();
  void onPress() override;
};

}  // namespace hog
