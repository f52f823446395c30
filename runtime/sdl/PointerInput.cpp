#include "runtime/sdl/PointerInput.h"

#include <cmath>

namespace hog::sdl {

void PointerInput::newFrame() {
  for (TouchPoint& t : touch_) t.pressed = t.released = false;
}

void PointerInput::set(int index, bool down, double x, double y) {
  TouchPoint& t = touch_[index];
  if (down && !t.down) t.pressed = true;
  if (!down && t.down) t.released = true;
  t.down = down;
  t.x = x;
  t.y = y;
}

void PointerInput::mirrorSecondFinger() {
  const TouchPoint& first = touch_[0];
  const bool spread = std::hypot(first.x - pinchX_, first.y - pinchY_) >= kPinchStartDistance;
  set(1, touch_[1].down || spread, 2 * pinchX_ - first.x, 2 * pinchY_ - first.y);
}

void PointerInput::mouseMove(double x, double y) {
  set(0, touch_[0].down, x, y);
  if (pinching_) mirrorSecondFinger();
}

void PointerInput::mouseButton(bool right, bool down, double x, double y) {
  if (!right) {
    set(0, down, x, y);
    if (pinching_) mirrorSecondFinger();
    return;
  }
  if (down == pinching_) return;
  pinching_ = down;
  if (down) {
    pinchX_ = x;
    pinchY_ = y;
    set(0, touch_[0].down, x, y);
    mirrorSecondFinger();
  } else {
    set(1, false, touch_[1].x, touch_[1].y);
  }
}

int PointerInput::fingerIndex(long long id) const {
  return id == fingers_[0] ? 0 : id == fingers_[1] ? 1 : -1;
}

void PointerInput::fingerDown(long long id, double x, double y) {
  int index = fingerIndex(id);
  if (index < 0) index = fingers_[0] < 0 ? 0 : fingers_[1] < 0 ? 1 : -1;
  if (index < 0) return;  // a third finger is not followed
  fingers_[index] = id;
  set(index, true, x, y);
}

void PointerInput::fingerMove(long long id, double x, double y) {
  const int index = fingerIndex(id);
  if (index >= 0) set(index, true, x, y);
}

void PointerInput::fingerUp(long long id, double x, double y) {
  const int index = fingerIndex(id);
  if (index < 0) return;
  fingers_[index] = -1;
  set(index, false, x, y);
}

}  // namespace hog::sdl
