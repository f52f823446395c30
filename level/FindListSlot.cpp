#include "level/Code_Outline_N.h"

#include "SpriteNames.h"
#include "level/Code_L1_1_N.h"
#include "shell/GlobalState.h"
#include "shell/RunLayout.h"

namespace hog {

Code_Outline_N::Code_Outline_N(int slot) : slot_(slot) {
  sprite = sprites::spr_outline;
  depth = -10;
}

void Code_Outline_N::onCreate() {
  GlobalState& g = globals(*this);
  image_speed = 0;
  g.hud.outlinex[slot_] = x;
  g.hud.outliney[slot_] = y;
  if (const auto object = objectForSlot(g, slot_))
    game().changeAll(kind(), Code_L1_1_N::kindOf(*object));  // this instance is gone afterwards
}

}  // namespace hog
