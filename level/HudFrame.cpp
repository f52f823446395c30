#include "level/Code_Layout.h"

#include "SpriteNames.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kOverlayAlarm = 10;
constexpr int kOverlayDelay = 250;  // frames before a test build shows the overlay
}  // namespace

Code_Layout::Code_Layout() {
  sprite = sprites::spr_layout;
  depth = 0;
  still = true;
}

void Code_Layout::onCreate() {
  test = 0;
  if (globals(*this).edition.test == TestMode::On) alarm[kOverlayAlarm] = kOverlayDelay;
}

void Code_Layout::onAlarm(int n) {
  if (n != kOverlayAlarm) return;
  test = 1;
  alpha = 0;
}

void Code_Layout::onDraw() {
  drawSelf();
  if (test == 1) game().draw().tiled(sprites::spr_tile_overlay, frame(), x, y);
}

}  // namespace hog
