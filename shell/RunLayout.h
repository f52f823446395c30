// The run layout: the object permutation (random_number_1..40) and the room
// permutation (random_level_1..10) drawn at the start of each run, and the
// two rules that read them.
#pragma once

#include <optional>
#include <string>

#include "shell/GlobalState.h"

namespace hog {

// Draws both permutations: objects first, then rooms.
void drawRunLayout(GlobalState& g, Random& random);

// The scene room ("Level_1" .. "Level_10") of the current level; none for a
// level outside 1..100 or a room permutation entry outside 1..10.
std::optional<std::string> roomForLevel(const GlobalState& g);

// The hidden-object number (1..40) listed by find-list slot 1..4 at the
// current level; none at level 101 or more, or for an entry outside 1..40.
std::optional<int> objectForSlot(const GlobalState& g, int slot);

}  // namespace hog
