// The run as a whole: its length, starting a new one, and entering the room
// of the current level.
#pragma once

#include "shell/GlobalState.h"

namespace hog {

inline constexpr int kLastLevel = 100;      // a run has 100 levels
inline constexpr int kRunOver = kLastLevel + 1;  // `level` after the last level was cleared

// level 1, score 0, multiplier 1 and a new run layout; nothing else changes.
void startNewRun(GlobalState& g, Random& random);

// Goes to the scene room of the current level; nothing happens when the
// level has no room.
void enterLevelRoom(Game& game, const GlobalState& g);

}  // namespace hog
