// The two touch points of a frame, from mouse and touch events (port pixels).
//
// The mouse is the first finger. Touch fingers are the first and second
// finger, in the order they came down. Without a touch screen, holding the
// right mouse button stands in for two fingers: they go down at once on a
// level line through the place where the button went down, kPinchSpan
// apart around it, and the mouse's move to the right spreads them, to the
// left brings them together, by the same factor for the same distance
// (twice as far apart for every kDoublingDrag pixels), so that a pinch
// zooms back out as far as the same drag zoomed in, around that place. With
// the right button up the first finger is the mouse again.
#pragma once

#include "runtime/Types.h"
#include "runtime/Services.h"

namespace hog::sdl {

class PointerInput {
 public:
  static constexpr double kPinchSpan = 200;     // port pixels between the two fingers at the start
  static constexpr double kDoublingDrag = 100;  // mouse travel that doubles (or halves) the span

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
  void placePinch();
  int fingerIndex(long long id) const;

  TouchPoint touch_[2];
  bool pinching_ = false;
  double pinchX_ = 0, pinchY_ = 0;  // where the right button went down
  double mouseX_ = 0, mouseY_ = 0;
  long long fingers_[2] = {-1, -1};
};

}  // namespace hog::sdl
