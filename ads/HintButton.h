// The hint button of a level: asks for a hint ad and, once a hint has been
// earned, makes the lowest-numbered listed, unfound and unhinted hidden
// object blink.
#pragma once

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class HintButton : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kHint;
  HintButton();
  void onCreate() override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;
  void onStep() override;
  void onDestroy() override;

 private:
  void giveHint();
};

}  // namespace hog
