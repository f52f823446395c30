// The studio logo shown at the top of a banner room before the banner comes.
#pragma once

#include "level/LevelController.h"
#include "runtime/Instance.h"

namespace hog {

class StudioLogo : public Instance {
 public:
  static constexpr std::string_view kKind = kStudioLogoKind;
  static constexpr double kX = 480, kY = 10;  // where banner rooms place it
  static constexpr int kShowFrames = 150;

  StudioLogo();
  void onCreate() override;
  void onAlarm(int n) override;
};

}  // namespace hog
