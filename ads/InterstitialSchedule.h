// The interstitial schedule: counts room entries, hides the banner and, once
// enough entries were counted since a banner room armed it, shows one
// full-screen ad, or takes the player to the More Games page when none is
// ready.
#pragma once

#include <string>

#include "runtime/Instance.h"

namespace hog {

class InterstitialSchedule : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Show_Google";
  void onCreate() override;
  void onAlarm(int n) override;

  std::string roomname;  // the room the instance was created in

 private:
  void adMoment();
};

}  // namespace hog
