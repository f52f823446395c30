// The leaderboard's demo objects: DemoScoreKeys raises the end-of-game score
// (Up) and starts the comparison (Space); DemoMenu shows the logo and goes on
// to the next room on Space.
#pragma once

#include "runtime/Game.h"

namespace hog {

class DemoScoreKeys : public Instance {
 public:
  static constexpr std::string_view kKind = "objExample";
  void onKeyReleaseUp() override;
  void onKeyReleaseSpace() override;
};

class DemoMenu : public Instance {
 public:
  static constexpr std::string_view kKind = "objMenu";
  DemoMenu();
  void onDraw() override;
  void onKeyReleaseSpace() override;
};

}  // namespace hog
