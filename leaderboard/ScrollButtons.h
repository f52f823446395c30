// The score table's scroll buttons. Each is shown while it can scroll; the
// wheel and the arrow keys scroll whether the buttons show or not, a release
// over a button only while it shows; a finger takes a button in a square
// larger than its picture (kFingerArea).
#pragma once

#include "runtime/Game.h"

namespace hog {

class ScrollButton : public Instance {
 public:
  void onCreate() override;
  void onStep() override;
  void onRelease() override;

 protected:
  explicit ScrollButton(int direction);  // +1 down, -1 up
  void scroll();

 private:
  bool canScroll() const;
  int direction_;
};

class ScrollUpButton : public ScrollButton {
 public:
  static constexpr std::string_view kKind = "objScrollUp";
  ScrollUpButton() : ScrollButton(-1) {}
  void onWheelUp() override { scroll(); }
  void onKeyReleaseUp() override { scroll(); }
};

class ScrollDownButton : public ScrollButton {
 public:
  static constexpr std::string_view kKind = "objScrollDown";
  ScrollDownButton() : ScrollButton(1) {}
  void onWheelDown() override { scroll(); }
  void onKeyReleaseDown() override { scroll(); }
};

}  // namespace hog
