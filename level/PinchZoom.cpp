/*
 * Turns two-finger touches and wheel steps into a camera size and position. Both routes clamp
 * view_scale, apply it with setSize, move the view and finish with keepInRoom.
 */
#include "level/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "runtime/Game.h"

namespace hog {

void PinchZoom::onCreate() {
  game().view() = View{0, 0, kPortWidth, kPortHeight};
  initial_x = initial_y = 0;
  initial_w = kPortWidth;
  initial_h = kPortHeight;
  initial_zoom = 0;
  view_scale = 1;
}

void PinchZoom::onStep() {
  Game& gm = game();
  const TouchPoint* touch = gm.input().touch;
  const double mx = (gm.pointerX(0) + gm.pointerX(1)) / 2;
  const double my = (gm.pointerY(0) + gm.pointerY(1)) / 2;
  const double spread = std::hypot(touch[1].x - touch[0].x, touch[1].y - touch[0].y);
  if (touch[1].pressed) {
    initial_x = mx;
    initial_y = my;
    // Including the current scale avoids a jump: fingers 200 apart at scale 0.5 store 100, and 100
    // / 200 gives 0.5 again; spreading them to 250 would give 0.4, clamped to 0.5.
    initial_zoom = spread * view_scale;
  }
  if (!touch[1].down) return;
  // Fingers on the same point give a spread of 0, so the last scale is kept instead of dividing by
  // it.
  if (spread > 0) view_scale = std::clamp(initial_zoom / spread, kMinScale, 1.0);
  setSize();
  View& view = gm.view();
  view.x += initial_x - mx;
  view.y += initial_y - my;
  keepInRoom();
}

void PinchZoom::onWheelUp() { wheel(1); }

void PinchZoom::onWheelDown() { wheel(-1); }

// The room point under the pointer stays under it, unless the room's edge
// stops the camera. A pinch in progress decides alone.
void PinchZoom::wheel(int direction) {
  Game& gm = game();
  if (gm.secondTouchHeld()) return;
  const TouchPoint& pointer = gm.input().touch[0];
  // The room point must be read before setSize changes the camera it is measured through.
  const double rx = gm.pointerX(0), ry = gm.pointerY(0);
  // One step in multiplies the scale by about 0.84, the fourth root of 0.5, so four steps lead
  // from 1 to 0.5.
  view_scale = std::clamp(view_scale * std::pow(kMinScale, direction / kWheelSteps), kMinScale, 1.0);
  setSize();
  View& view = gm.view();
  view.x = rx - pointer.x * view.w / kPortWidth;
  view.y = ry - pointer.y * view.h / kPortHeight;
  keepInRoom();
}

void PinchZoom::setSize() {
  game().view().w = initial_w * view_scale;
  game().view().h = initial_h * view_scale;
}

void PinchZoom::keepInRoom() {
  View& view = game().view();
  view.x = std::min(std::max(view.x, 0.0), game().roomWidth() - view.w);
  view.y = std::min(std::max(view.y, 0.0), game().roomHeight() - view.h);
}

}  // namespace hog
