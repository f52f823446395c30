/*
 * Draws the frame picture and, in a test build, switches to a tiled overlay when an alarm set at
 * creation runs out.
 */
#include "level/HudFrame.h"

#include "SpriteNames.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kOverlayAlarm = 10;
constexpr int kOverlayDelay = 250;  // frames before a test build shows the overlay
}  // namespace

HudFrame::HudFrame() {
  sprite = sprites::spr_layout;
  depth = 0;
  still = true;
}

void HudFrame::onCreate() {
  test = 0;
  if (globals(*this).edition.test == TestMode::On) alarm[kOverlayAlarm] = kOverlayDelay;
}

void HudFrame::onAlarm(int n) {
  if (n != kOverlayAlarm) return;
  test = 1;
  // Alpha 0 hides the frame's own picture, while test makes onDraw add the tiles from now on.
  alpha = 0;
}

void HudFrame::onDraw() {
  drawSelf();
  if (test == 1) game().draw().tiled(sprites::spr_tile_overlay, frame(), x, y);
}

}  // namespace hog
