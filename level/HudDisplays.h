// The level HUD's score and multiplier displays; each also keeps its field
// within bounds (score never below 0, multiplier never below 1).
#pragma once

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class Code_Score : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kScore;
  static constexpr double kZeroShift = 65;  // a score of 0 is drawn this far to the right

  Code_Score() { depth = -10; }
  void onStep() override;
  void onDraw() override;
};

class Code_Multiplier : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kMultiplier;
  Code_Multiplier() { depth = -10; }
  void onStep() override;
  void onDraw() override;
};

}  // namespace hog
