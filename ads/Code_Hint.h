// The hint button of a level: asks for a hint ad and, once a hint has been
// earned, makes the lowest-numbered listed, unfound and unhinted hidden
// object blink.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class Code_Hint : public Instance {
 public:
  Code_Hint();
  void onCreate() override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;
  void onStep() override;
  void onDestroy() override;

 private:
  void giveHint();
};

}  // namespace hog
