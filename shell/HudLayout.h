// The level HUD: parts made by the level and the ads subsystems, each held
// once in the start-up room as a template (an invisible instance) whose
// position the run keeps, and placed there in every level room.
#pragma once

#include <string>
#include <string_view>

#include "shell/GlobalState.h"

namespace hog::hud {

// The kinds of the parts; their classes take their kind names from here.
inline constexpr std::string_view kExit = "Code_Exit";
inline constexpr std::string_view kHint = "Code_Hint";
inline constexpr std::string_view kTimer = "Code_Timer";
inline constexpr std::string_view kMultiplier = "Code_Multiplier";
inline constexpr std::string_view kScore = "Code_Score";
inline constexpr int kOutlineSlots = 4;  // find-list slots Code_Outline_1 .. Code_Outline_4
inline std::string outlineKind(int slot) { return "Code_Outline_" + std::to_string(slot); }

// Calls part(kind, x, y) for every part in the order a level room places
// them, x and y being the state's fields of its position.
template <class F>
void forEachPart(GlobalState& g, F part) {
  part(kExit, g.hud.hog_exit_x, g.hud.hog_exit_y);
  part(kHint, g.hud.hintx, g.hud.hinty);
  for (int k = 1; k <= kOutlineSlots; ++k) part(outlineKind(k), g.hud.outlinex[k], g.hud.outliney[k]);
  part(kTimer, g.hud.timerx, g.hud.timery);
  part(kMultiplier, g.hud.multiplierx, g.hud.multipliery);
  part(kScore, g.hud.scorex, g.hud.scorey);
}

}  // namespace hog::hud
