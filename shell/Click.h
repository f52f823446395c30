// The click of a pressed control, heard only while sound is on.
#pragma once

#include "AssetNames.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

inline void playClick(const Instance& control) {
  if (globals(control).options.soundOn()) control.game().sound().play(sounds::Click);
}

}  // namespace hog
