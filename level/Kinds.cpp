/*
 * Fills the registry with factories for the level's objects, so that they can be created or
 * changed into by kind name. Numbered kinds are added in loops, their number going to the
 * constructor; the others are added by type alone.
 */
#include "level/Kinds.h"

#include "level/Countdown.h"
#include "level/EndNotice.h"
#include "level/FindListEntry.h"
#include "level/FindListSlot.h"
#include "level/FindLock.h"
#include "level/HiddenObject.h"
#include "level/HudDisplays.h"
#include "level/HudFrame.h"
#include "level/LevelController.h"
#include "level/LevelExitButton.h"
#include "level/Marks.h"
#include "level/PinchZoom.h"
#include "level/SceneBackground.h"
#include "level/SceneDecoration.h"
#include "rules/SceneRooms.h"

namespace hog {

void registerLevelKinds(Registry& registry) {
  // The factory copies r because it is called after the loop has ended, when a reference would
  // dangle.
  for (int r = 1; r <= rules::kSceneRooms; ++r)
    registry.add(SceneBackground::kindOf(r), [r] { return std::make_unique<SceneBackground>(r); });
  for (int k = 1; k <= hud::kOutlineSlots; ++k)
    registry.add(FindListSlot::kindOf(k), [k] { return std::make_unique<FindListSlot>(k); });
  // An entry finds its object by the same n, so both are registered together: Code_L1_1_7 enables
  // Code_L1_7.
  for (int n = 1; n <= 40; ++n) {
    registry.add(HiddenObject::kindOf(n), [n] { return std::make_unique<HiddenObject>(n); });
    registry.add(FindListEntry::kindOf(n), [n] { return std::make_unique<FindListEntry>(n); });
  }
  registry.add<LevelClearNotice>();
  registry.add<GameOverNotice>();
  registry.add<LevelController>();
  registry.add<FindLock>();
  registry.add<HudFrame>();
  registry.add<LevelExitButton>();
  registry.add<CrossedEntry>();
  registry.add<SceneDecoration>();
  registry.add<FindMark>();
  registry.add<WrongTapMark>();
  registry.add<ScoreDisplay>();
  registry.add<MultiplierDisplay>();
  registry.add<Countdown>();
  registry.add<CountdownWarning>();
  registry.add<PinchZoom>();
}

}  // namespace hog
