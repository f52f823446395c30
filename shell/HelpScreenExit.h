// The help screen's way back: a touch held anywhere, or the Back key, returns
// to the main screen at once.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class HelpScreenExit : public Instance {
 public:
  static constexpr std::string_view kKind = "Mouse_Clicked_Exit";
  void onGlobalHold() override;
  void onBackKey() override;
};

}  // namespace hog
