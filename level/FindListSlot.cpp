/*
 * Records where the slot stands in the shared HUD state, then changes into the list entry of the
 * object the run assigns to it.
 */
#include "level/FindListSlot.h"

#include "SpriteNames.h"
#include "level/FindListEntry.h"
#include "shell/GlobalState.h"
#include "shell/RunLayout.h"

namespace hog {

FindListSlot::FindListSlot(int slot) : slot_(slot) {
  sprite = sprites::spr_outline;
  depth = -10;
}

void FindListSlot::onCreate() {
  GlobalState& g = globals(*this);
  image_speed = 0;
  // The position must be stored before the change below ends this instance.
  g.hud.outlinex[slot_] = x;
  g.hud.outliney[slot_] = y;
  if (const auto object = objectForSlot(g, slot_))
    game().changeAll(kind(), FindListEntry::kindOf(*object));  // this instance is gone afterwards
}

}  // namespace hog
