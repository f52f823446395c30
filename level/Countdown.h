// The level's one-minute countdown. It shows the seconds left, starts the
// warning sound for the last ten seconds, fails the level at zero and, when
// it is removed after a clear, pays the seconds left as a time bonus.
#pragma once

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class Countdown : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kTimer;
  Countdown() { depth = -10; }
  void onCreate() override;
  void onAlarm(int n) override;
  void onStep() override;
  void onDraw() override;
  void onDestroy() override;

  int minutes = 1;
  int seconds = 0;
  int once = 0;  // the warning has been started
};

// Loops the warning sound from its creation until the sound is turned off.
class CountdownWarning : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Timer_Sound";
  void onCreate() override;
  void onStep() override;
};

}  // namespace hog
