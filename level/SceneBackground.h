// The background object of scene room R (Level_1_BG .. Level_10_BG): builds
// the level at room start, shows the scene picture and keeps up the progress
// flag hog1 on every press.
#pragma once

#include <string>

#include "runtime/Instance.h"
#include "shell/Backdrop.h"

namespace hog {

class SceneBackground : public Instance {
 public:
  static std::string kindOf(int room) { return "Level_" + std::to_string(room) + "_BG"; }

  explicit SceneBackground(int room);

  void onCreate() override;
  void onStep() override;
  void onDraw() override;
  void onRoomEnd() override;
  void onGlobalPress() override;

  int click = 0;  // a press happened in this frame

 private:
  void placeHud();
  int room_;
  Backdrop bg_;
};

}  // namespace hog
