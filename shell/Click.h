// What every control shares: its highlight under the pointer, and the click
// of a press, heard only while sound is on.
#pragma once

#include "AssetNames.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

inline constexpr double kHighlightScale = 1.25;  // a control's scale under the pointer

inline void playClick(const Instance& control) {
  if (globals(control).options.soundOn()) control.game().sound().play(sounds::Click);
}

}  // namespace hog
