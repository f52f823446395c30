#include "shell/Kinds.h"

#include "shell/Global_Variables.h"
#include "shell/Level_Map_Controls.h"
#include "shell/Level_Map_Texts.h"
#include "shell/Main_Screen_Controls.h"
#include "shell/Mouse_Clicked_Exit.h"
#include "shell/Screen_BG.h"

namespace hog {

namespace {
template <class T>
void add(Registry& registry, const char* kind) {
  registry.add(kind, [] { return std::make_unique<T>(); });
}

void addBackground(Registry& registry, const char* kind, const char* file, bool flushCache) {
  registry.add(kind, [file, flushCache] { return std::make_unique<Screen_BG>(file, flushCache); });
}
}  // namespace

void registerShellKinds(Registry& registry) {
  add<Global_Variables>(registry, "Global_Variables");

  addBackground(registry, "MainScreen_BG", "Main_Screen_BG.jpg", true);
  addBackground(registry, "HelpScreen_BG", "Help_Screen_BG.jpg", false);
  addBackground(registry, "LevelMap_BG", "Level_Map_BG.jpg", false);
  add<Level_Map_BG>(registry, "Level_Map_BG");

  add<Code_Play_Button>(registry, "Code_Play_Button");
  add<Code_Help_Button>(registry, "Code_Help_Button");
  add<Code_Sound_Button>(registry, "Code_Sound_Button");
  add<Code_Exit_Button>(registry, "Code_Exit_Button");
  add<Mouse_Clicked_Exit>(registry, "Mouse_Clicked_Exit");

  add<Code_Level_LM>(registry, "Code_Level_LM");
  add<Code_Objects_Found_LM>(registry, "Code_Objects_Found_LM");
  add<Code_Score_LM>(registry, "Code_Score_LM");
  add<Code_Multiplier_LM>(registry, "Code_Multiplier_LM");
  add<Code_BonusTime_LM>(registry, "Code_BonusTime_LM");
  add<Code_Play_Button_LevelMap>(registry, "Code_Play_Button_LevelMap");
  add<Code_Exit_LevelMap>(registry, "Code_Exit_LevelMap");
}

}  // namespace hog
