// The ad bridge: initialises the ad network, keeps one ad of each
// full-screen kind loaded, applies the network's resume fix on iOS and turns
// the network's events into the readiness flags.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class AdBridge : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_LoadAD";
  AdBridge();
  void onCreate() override;
  void onStep() override;
  void onAlarm(int n) override;
  void onAdEvent(const AdEvent& event) override;

  int checker = 0;     // 1: start the 60-frame reload countdown at the next step
  int pausefixer = 0;  // 0 off iOS; on iOS 1 idle, 2..5 counting down to the resume fix

 private:
  void resumeFix();
  void reloadMissing();
};

}  // namespace hog
