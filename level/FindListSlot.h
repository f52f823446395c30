// Find-list slot K (Code_Outline_1 .. Code_Outline_4): on creation it turns
// into the list entry of the hidden object the run lists in that slot at the
// current level, or stays a bare outline when none applies.
#pragma once

#include <string>

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class FindListSlot : public Instance {
 public:
  static std::string kindOf(int slot) { return hud::outlineKind(slot); }

  explicit FindListSlot(int slot);
  void onCreate() override;

 private:
  int slot_;
};

}  // namespace hog
