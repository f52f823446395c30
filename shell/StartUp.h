// The start-up: fills the global game state, then moves on to the next room.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class StartUp : public Instance {
 public:
  static constexpr std::string_view kKind = "Global_Variables";
  void onCreate() override;
  void onAlarm(int n) override;
};

}  // namespace hog
