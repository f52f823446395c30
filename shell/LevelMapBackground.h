// The level map's background: the clear or the fail picture, chosen by how
// the level room ended.
#pragma once

#include "shell/ScreenBackground.h"

namespace hog {

class LevelMapBackground : public ScreenBackground {
 public:
  static constexpr std::string_view kKind = "Level_Map_BG";
  LevelMapBackground();
  void onCreate() override;
};

}  // namespace hog
