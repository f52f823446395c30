// Hidden object N of a scene room (Code_L1_1 .. Code_L1_40). Its picture and
// place come with the room. Once its find-list entry has enabled it, a tap on
// it finds it; a hinted object is drawn larger and blinks red.
#pragma once

#include <string>

#include "runtime/Instance.h"

namespace hog {

class HiddenObject : public Instance {
 public:
  static std::string kindOf(int n) { return "Code_L1_" + std::to_string(n); }

  explicit HiddenObject(int n);
  void onCreate() override;
  void onStep() override;
  void onAlarm(int n) override;
  void onDestroy() override;

  int number() const { return n_; }

  int L = 0;         // the enable flag (L<N>): listed, and its entry has enabled it
  int HintUsed = 0;  // the hint highlight is on

 private:
  bool tapped() const;
  void found();
  int n_;
};

}  // namespace hog
