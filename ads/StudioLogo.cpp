/*
 * Sets up the logo and, in the free edition alone, destroys it when alarm 0 fires.
 */
#include "ads/StudioLogo.h"

#include "SpriteNames.h"
#include "shell/GlobalState.h"

namespace hog {

StudioLogo::StudioLogo() {
  sprite = sprites::spr_logo;
  depth = -110;
}

void StudioLogo::onCreate() {
  if (globals(*this).edition.free) alarm[0] = kShowFrames;
}

void StudioLogo::onAlarm(int n) {
  if (n == 0) destroy();
}

}  // namespace hog
