/*
 * Adds the shell's instance classes to the registry, one call for each class. The calls pass no
 * name, so it has to come from the class itself, as HelpScreenExit gives one in kKind.
 */
#include "shell/Kinds.h"

#include "shell/HelpScreenExit.h"
#include "shell/LevelMapBackground.h"
#include "shell/LevelMapControls.h"
#include "shell/LevelMapTexts.h"
#include "shell/MainScreenControls.h"
#include "shell/ScreenBackground.h"
#include "shell/StartUp.h"

namespace hog {

// A new kind of the shell needs its own line here as well as its include above.
void registerShellKinds(Registry& registry) {
  registry.add<StartUp>();

  registry.add<MainScreenBackground>();
  registry.add<HelpScreenBackground>();
  registry.add<PlainLevelMapBackground>();
  registry.add<LevelMapBackground>();

  registry.add<PlayButton>();
  registry.add<HelpButton>();
  registry.add<SoundButton>();
  registry.add<QuitButton>();
  registry.add<HelpScreenExit>();

  registry.add<LevelProgressText>();
  registry.add<ObjectsFoundText>();
  registry.add<RunScoreText>();
  registry.add<MultiplierText>();
  registry.add<TimeBonusText>();
  registry.add<LevelMapPlayButton>();
  registry.add<LevelMapExitButton>();
}

}  // namespace hog
