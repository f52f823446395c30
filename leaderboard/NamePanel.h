// The name panel of the level map: asks for the player's leaderboard name
// while none is given, then greets the player by it. Names are cut to 14
// characters while the panel exists.
#pragma once

#include <optional>

#include "rules/Wire.h"
#include "runtime/Game.h"

namespace hog {

class NamePanel : public Instance {
 public:
  static constexpr std::string_view kKind = "objPlayerName";
  std::optional<int> msg;  // the open name dialog

  void onCreate() override;
  void onStep() override;
  // The panel has no sprite: its touch area is the invitation's lines, at
  // least a finger high (kFingerSize).
  void onPress() override;
  void onDialogResult(const DialogResult& result) override;
  void onDraw() override;

 private:
  bool named() const;
};

}  // namespace hog
