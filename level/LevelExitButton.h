// The in-level exit button (also the phone's Back key): asks before giving
// the level up; a Yes fails the level and leaves for the level map.
#pragma once

#include "runtime/Instance.h"
#include "shell/HudLayout.h"

namespace hog {

class LevelExitButton : public Instance {
 public:
  static constexpr std::string_view kKind = hud::kExit;
  static constexpr const char* kQuestion = "Exit Game? All Progress Will Be Lost.";

  LevelExitButton();
  void onCreate() override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;
  void onBackKey() override;
  void onAlarm(int n) override;

 private:
  void ask();
};

}  // namespace hog
