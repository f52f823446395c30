#include "leaderboard/LogoutButton.h"

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"

namespace hog {

namespace {
constexpr int kRestartDelay = 3;  // frames from the deletion to the restart
constexpr double kLogoutHalfWidth = 50;  // the label's 96 and a little
}

// The label keeps its size; a finger takes it in an area as wide and finger-high.
LogoutButton::LogoutButton() {
  sprite = sprites::spr_logout;
  touchArea = {-kLogoutHalfWidth, kFingerArea.top, kLogoutHalfWidth, kFingerArea.bottom};
}

void LogoutButton::onPress() { pressed_ = true; }

// Release over the control comes before the global release that ends the tap.
void LogoutButton::onGlobalRelease() { pressed_ = false; }

void LogoutButton::onRelease() {
  if (!pressed_) return;
  const std::string file = leaderboardController(*this).syncFile();
  if (!game().files().storageExists(file)) return;
  game().files().storageDelete(file);
  alarm[0] = kRestartDelay;
}

void LogoutButton::onAlarm(int n) {
  if (n == 0) game().restart();
}

}  // namespace hog
