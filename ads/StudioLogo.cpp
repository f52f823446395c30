#include "ads/Logo_Corvane.h"

#include "SpriteNames.h"
#include "shell/GlobalState.h"

namespace hog {

Logo_Corvane::Logo_Corvane() {
  sprite = sprites::spr_logo;
  depth = -110;
}

void Logo_Corvane::onCreate() {
  if (globals(*this).edition.free) alarm[0] = kShowFrames;
}

void Logo_Corvane::onAlarm(int n) {
  if (n == 0) destroy();
}

}  // namespace hog
