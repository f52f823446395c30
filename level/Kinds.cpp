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

namespace {
template <class T>
void add(Registry& registry, const std::string& kind) {
  registry.add(kind, [] { return std::make_unique<T>(); });
}
}  // namespace

void registerLevelKinds(Registry& registry) {
  for (int r = 1; r <= 10; ++r)
    registry.add("Level_" + std::to_string(r) + "_BG", [r] { return std::make_unique<Level_N_BG>(r); });
  for (int k = 1; k <= 4; ++k)
    registry.add("Code_Outline_" + std::to_string(k), [k] { return std::make_unique<Code_Outline_N>(k); });
  for (int n = 1; n <= 40; ++n) {
    registry.add(Code_L1_N::kindOf(n), [n] { return std::make_unique<Code_L1_N>(n); });
    registry.add(Code_L1_1_N::kindOf(n), [n] { return std::make_unique<Code_L1_1_N>(n); });
  }
  registry.add("Code_Level_Clear", [] { return std::make_unique<EndNotice>("spr_level_clear"); });
  registry.add("HOG_Game_Over", [] { return std::make_unique<EndNotice>("spr_game_over"); });
  add<HOG_Manager>(registry, "HOG_Manager");
  add<Global_Counter>(registry, "Global_Counter");
  add<Code_Layout>(registry, "Code_Layout");
  add<Code_Exit>(registry, "Code_Exit");
  add<Code_Cross>(registry, "Code_Cross");
  add<Scene_Decor>(registry, "Scene_Decor");
  add<Code_Right>(registry, "Code_Right");
  add<Code_Wrong>(registry, "Code_Wrong");
  add<Code_Score>(registry, "Code_Score");
  add<Code_Multiplier>(registry, "Code_Multiplier");
  add<Code_Timer>(registry, "Code_Timer");
  add<Code_Timer_Sound>(registry, "Code_Timer_Sound");
  add<code_zoom>(registry, "code_zoom");
}

}  // namespace hog
