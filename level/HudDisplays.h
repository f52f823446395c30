// The level HUD's score and multiplier displays; each also keeps its field
// within bounds (score never below 0, multiplier never below 1).
#pragma once

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class ScoreDisplay : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kScore;
  static constexpr double kZeroShift = 65;  // a score of 0 is drawn this far to the right
  static constexpr double kWidth = 185;     // of its box: a longer score is drawn smaller

  ScoreDisplay() { depth = -10; }
  void onStep() override;
  void onDraw() override;
};

class MultiplierDisplay : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kMultiplier;
  static constexpr double kWidth = 52;  // of its box, after the printed "x"
  MultiplierDisplay() { depth = -10; }
  void onStep() override;
  void onDraw() override;
};

}  // namespace hog
