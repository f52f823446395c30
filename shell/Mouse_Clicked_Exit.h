// The help screen's way back: a touch held anywhere, or the Back key, returns
// to the main screen at once.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class Mouse_Clicked_Exit : public Instance {
 public:
  void onGlobalHold() override;
  void onBackKey() override;
};

}  // namespace hog
