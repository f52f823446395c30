// Pinch zoom of a level room: while a second finger is down, the spread of the
// two fingers sets the camera's size (down to half, so the scene shows up to
// twice as large) and their midpoint drags the camera, kept inside the room.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class code_zoom : public Instance {
 public:
  static constexpr std::string_view kKind = "code_zoom";
  static constexpr double kMinScale = 0.5;

  void onCreate() override;
  void onStep() override;

  double initial_x = 0, initial_y = 0;  // room point under the fingers' midpoint when the second came down
  double initial_w = kPortWidth, initial_h = kPortHeight;
  double initial_zoom = 0;  // finger distance (port pixels) when the second came down, times the scale then
  double view_scale = 1;    // camera size as a share of 960 x 640
};

}  // namespace hog
