/*
 * Turns mouse and touch events into two touch points that carry a position, a held state and the
 * pressed and released edges of the current frame. The mouse and finger handlers write through
 * set, which finds the edges by comparing with the held state, so newFrame has to run before a
 * frame's events are fed in.
 */
#include "runtime/sdl/PointerInput.h"

#include <algorithm>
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

void PointerInput::placePinch() {
  // The span is 200 * 2^(travel / 100): a drag of 100 to the right puts each finger 200 from the
  // centre, one to the left 50. The clamp stops at 8 doublings either way.
  const double half = kPinchSpan / 2 * std::exp2(std::clamp((mouseX_ - pinchX_) / kDoublingDrag, -8.0, 8.0));
  set(0, touch_[0].down, pinchX_ + half, pinchY_);
  set(1, true, pinchX_ - half, pinchY_);
}

void PointerInput::mouseMove(double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  if (pinching_) placePinch();
  else set(0, touch_[0].down, x, y);
}

void PointerInput::mouseButton(bool right, bool down, double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  if (!right) {
    if (pinching_) set(0, down, touch_[0].x, touch_[0].y);
    else set(0, down, x, y);
    return;
  }
  // A repeated press or release changes nothing, so the centre stays put during a pinch.
  if (down == pinching_) return;
  pinching_ = down;
  if (down) {
    pinchX_ = x;
    pinchY_ = y;
    placePinch();
  } else {
    set(1, false, touch_[1].x, touch_[1].y);
    set(0, touch_[0].down, x, y);
  }
}

int PointerInput::fingerIndex(long long id) const {
  return id == fingers_[0] ? 0 : id == fingers_[1] ? 1 : -1;
}

void PointerInput::fingerDown(long long id, double x, double y) {
  int index = fingerIndex(id);
  // A lifted finger's slot is free again, so the next new finger may become the first while the
  // second stays down.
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
