// Pinch zoom of a level room: while a second finger is down, the spread of the
// two fingers sets the camera's size (down to half, so the scene shows up to
// twice as large) and their midpoint drags the camera, kept inside the room.
// On a desktop the mouse wheel zooms too, in steps around the pointer (four
// steps from the normal size to twice it); a pinch then goes on from there.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class PinchZoom : public Instance {
 public:
  static constexpr std::string_view kKind = "code_zoom";
  static constexpr double kMinScale = 0.5;
  static constexpr double kWheelSteps = 4;  // wheel steps from scale 1 to kMinScale

  void onCreate() override;
  void onStep() override;
  void onWheelUp() override;
  void onWheelDown() override;

  double initial_x = 0, initial_y = 0;  // room point under the fingers' midpoint when the second came down
  double initial_w = kPortWidth, initial_h = kPortHeight;
  double initial_zoom = 0;  // finger distance (port pixels) when the second came down, times the scale then
  double view_scale = 1;    // camera size as a share of 960 x 640

 private:
  void wheel(int direction);  // +1 in, -1 out
  void setSize();             // the camera's size from view_scale
  void keepInRoom();
};

}  // namespace hog
