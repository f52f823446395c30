// The two touch points of a frame, from mouse and touch events (port pixels).
//
// The mouse is the first finger. Touch fingers are the first and second
// finger, in the order they came down. Without a touch screen, holding the
// right mouse button stands in for a second finger: it sits at the point
// mirrored through the place where the right button went down, so moving the
// mouse away from that place spreads the two fingers and moving it back
// brings them together. It goes down once the mouse has moved a little from
// that place (so the two fingers never start at one point) and lifts with
// the right button.
#pragma once

#include "runtime/Types.h"
#include "runtime/Services.h"

namespace hog::sdl {

class PointerInput {
 public:
  static constexpr double kPinchStartDistance = 16;  // port pixels

  // Starts a frame: the pressed and released edges of the last one are cleared.
  void newFrame();
  const TouchPoint& touch(int index) const { return touch_[index]; }

  void mouseMove(double x, double y);
  void mouseButton(bool right, bool down, double x, double y);
  void fingerDown(long long id, double x, double y);
  void fingerMove(long long id, double x, double y);
  void fingerUp(long long id, double x, double y);

 private:
  void set(int index, bool down, double x, double y);
  void mirrorSecondFinger();
  int fingerIndex(long long id) const;

  TouchPoint touch_[2];
  bool pinching_ = false;
  double pinchX_ = 0, pinchY_ = 0;  // where the right button went down
  long long fingers_[2] = {-1, -1};
};

}  // namespace hog::sdl
