/*
 * Pressing this button destroys the page's controller, requests the level map and removes the
 * button itself.
 */
#include "ads/oMoreGames_Exit.h"

#include "SpriteNames.h"
#include "ads/oMoreGames.h"
#include "runtime/Game.h"

namespace hog {

oMoreGames_Exit::oMoreGames_Exit() { sprite = sprites::spr_mg_exit; }

void oMoreGames_Exit::onPress() {
  game().destroyAll<oMoreGames>();
  game().gotoRoom("Level_Map");
  destroy();
}

}  // namespace hog
