// The leaderboard's demo objects: objExample raises the end-of-game score
// (Up) and starts the comparison (Space); objMenu shows the logo and goes on
// to the next room on Space.
#pragma once

#include "runtime/Game.h"

namespace hog {

class objExample : public Instance {
 public:
  static constexpr std::string_view kKind = "objExample";
  void onKeyReleaseUp() override;
  void onKeyReleaseSpace() override;
};

class objMenu : public Instance {
 public:
  static constexpr std::string_view kKind = "objMenu";
  objMenu();
  void onDraw() override;
  void onKeyReleaseSpace() override;
};

}  // namespace hog
