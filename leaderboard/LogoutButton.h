// The logout control: forgets the player's leaderboard identity by deleting
// "gameSync.ini", then restarts the game, which draws a new player id. Only a
// tap that began on the control counts, so that the end of a tap made in
// another room (the room changed under the finger) cannot log out.
#pragma once

#include "runtime/Game.h"

namespace hog {

class LogoutButton : public Instance {
 public:
  static constexpr std::string_view kKind = "objLogout";
  LogoutButton();
  void onPress() override;
  void onRelease() override;
  void onGlobalRelease() override;
  void onAlarm(int n) override;

 private:
  bool pressed_ = false;  // the current tap began on the control
};

}  // namespace hog
