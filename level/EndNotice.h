// The two notices that end a level, Code_Level_Clear and HOG_Game_Over: they
// stop the countdown and, from 25 frames on, lead to the level map at a press.
#pragma once

#include <string>

#include "runtime/Instance.h"

namespace hog {

class EndNotice : public Instance {
 public:
  explicit EndNotice(std::string picture);
  void onCreate() override;
  void onAlarm(int n) override;
  void onGlobalPress() override;

  int move = 0;  // the notice accepts the press that leaves the level
};

}  // namespace hog
