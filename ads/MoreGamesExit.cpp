#include "ads/MoreGamesExit.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "ads/MoreGamesController.h"
#include "runtime/Game.h"

namespace hog {

// Its picture (56 x 50, from its top-left corner in the port's corner) keeps
// its size; a finger takes it in the corner's finger-sized square.
MoreGamesExit::MoreGamesExit() {
  sprite = sprites::spr_mg_exit;
  touchArea = {56 - kFingerSize, 0, 56, kFingerSize};
}

void MoreGamesExit::onPress() {
  game().destroyAll<MoreGamesController>();
  game().gotoRoom(rooms::Level_Map);
  destroy();
}

}  // namespace hog
