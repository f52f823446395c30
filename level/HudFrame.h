// The level's HUD frame, drawn above the scene and below the HUD; in a test
// build it turns into a tiled overlay after a while.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class HudFrame : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Layout";
  HudFrame();
  void onCreate() override;
  void onAlarm(int n) override;
  void onDraw() override;

  int test = 0;  // the test overlay is showing
};

}  // namespace hog
