#include "ads/oMoreGames_Exit.h"

#include "SpriteNames.h"
#include "ads/oMoreGames.h"
#include "runtime/Game.h"

namespace hog {

// Its picture (56 x 50, from its top-left corner in the port's corner) keeps
// its size; a finger takes it in the corner's finger-sized square.
oMoreGames_Exit::oMoreGames_Exit() {
  sprite = sprites::spr_mg_exit;
  touchArea = {56 - kFingerSize, 0, 56, kFingerSize};
}

void oMoreGames_Exit::onPress() {
  game().destroyAll<oMoreGames>();
  game().gotoRoom("Level_Map");
  destroy();
}

}  // namespace hog
