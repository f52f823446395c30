/*
 * Connects the names of the level's objects with the code that makes them. Numbered kinds are
 * added in loops, each with a factory that passes its number to the constructor; the others are
 * added by class alone.
 */
#include "level/Kinds.h"

#include "level/Code_Exit.h"
#include "level/Code_L1_1_N.h"
#include "level/Code_L1_N.h"
#include "level/Code_Layout.h"
#include "level/Code_Outline_N.h"
#include "level/Code_Timer.h"
#include "level/EndNotice.h"
#include "level/Global_Counter.h"
#include "level/HOG_Manager.h"
#include "level/HudDisplays.h"
#include "level/Level_N_BG.h"
#include "level/Marks.h"
#include "level/Scene_Decor.h"
#include "level/code_zoom.h"

namespace hog {

void registerLevelKinds(Registry& registry) {
  // The lambda copies r because the registry keeps it beyond this loop, where a reference would
  // dangle.
  for (int r = 1; r <= 10; ++r)
    registry.add(Level_N_BG::kindOf(r), [r] { return std::make_unique<Level_N_BG>(r); });
  for (int k = 1; k <= hud::kOutlineSlots; ++k)
    registry.add(Code_Outline_N::kindOf(k), [k] { return std::make_unique<Code_Outline_N>(k); });
  // An object and its list entry share a number: object 7 is Code_L1_7 and its entry Code_L1_1_7,
  // which is how each reaches the other.
  for (int n = 1; n <= 40; ++n) {
    registry.add(Code_L1_N::kindOf(n), [n] { return std::make_unique<Code_L1_N>(n); });
    registry.add(Code_L1_1_N::kindOf(n), [n] { return std::make_unique<Code_L1_1_N>(n); });
  }
  registry.add<Code_Level_Clear>();
  registry.add<HOG_Game_Over>();
  registry.add<HOG_Manager>();
  registry.add<Global_Counter>();
  registry.add<Code_Layout>();
  registry.add<Code_Exit>();
  registry.add<Code_Cross>();
  registry.add<Scene_Decor>();
  registry.add<Code_Right>();
  registry.add<Code_Wrong>();
  registry.add<Code_Score>();
  registry.add<Code_Multiplier>();
  registry.add<Code_Timer>();
  registry.add<Code_Timer_Sound>();
  registry.add<code_zoom>();
}

}  // namespace hog
