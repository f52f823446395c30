// The logout control: forgets the player's leaderboard identity by deleting
// "gameSync.ini", then restarts the game, which draws a new player id.
#pragma once

#include "runtime/Game.h"

namespace hog {

class objLogout : public Instance {
 public:
  objLogout();
  void onRelease() override;
  void onAlarm(int n) override;
};

}  // namespace hog
