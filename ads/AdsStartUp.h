// Fixes the edition, store-channel and test flags and the starting values of
// the ad schedule when the game starts; in a test build it draws the debug
// overlay over every screen.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class AdsStartUp : public Instance {
 public:
  static constexpr std::string_view kKind = "ADs_Variables_NEVER_DELETE";
  AdsStartUp();
  void onCreate() override;
  void onDrawScreen() override;
};

}  // namespace hog
