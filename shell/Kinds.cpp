/*
 * Registers the shell's concrete object classes, from the start-up object to the level map's
 * controls. The shared bases LevelMapText, LevelMapButton and MainScreenButton are left out; only
 * the classes derived from them are added.
 */
#include "shell/Kinds.h"

#include "shell/Global_Variables.h"
#include "shell/Level_Map_Controls.h"
#include "shell/Level_Map_Texts.h"
#include "shell/Main_Screen_Controls.h"
#include "shell/Mouse_Clicked_Exit.h"
#include "shell/Screen_BG.h"

namespace hog {

void registerShellKinds(Registry& registry) {
  registry.add<Global_Variables>();

  registry.add<MainScreen_BG>();
  registry.add<HelpScreen_BG>();
  registry.add<LevelMap_BG>();
  registry.add<Level_Map_BG>();

  // The main screen's exit; the level map has its own, Code_Exit_LevelMap.
  registry.add<Code_Play_Button>();
  registry.add<Code_Help_Button>();
  registry.add<Code_Sound_Button>();
  registry.add<Code_Exit_Button>();
  registry.add<Mouse_Clicked_Exit>();

  registry.add<Code_Level_LM>();
  registry.add<Code_Objects_Found_LM>();
  registry.add<Code_Score_LM>();
  registry.add<Code_Multiplier_LM>();
  registry.add<Code_BonusTime_LM>();
  registry.add<Code_Play_Button_LevelMap>();
  registry.add<Code_Exit_LevelMap>();
}

}  // namespace hog
