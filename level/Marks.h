// The marks a tap leaves: Code_Right at a find, Code_Wrong at a tap on
// nothing. Each carries its score change, plays its sound, shows its
// animation with a multiplier label and goes when the animation ends.
#pragma once

#include <string>

#include "SpriteNames.h"
#include "runtime/Instance.h"

namespace hog {

class Mark : public Instance {
 public:
  void onDraw() override;
  void onAnimationEnd() override { destroy(); }

 protected:
  explicit Mark(const char* picture);
  virtual std::string label() const = 0;
};

class Code_Right : public Mark {
 public:
  static constexpr std::string_view kKind = "Code_Right";
  Code_Right() : Mark(sprites::spr_right) {}
  void onCreate() override;

 protected:
  std::string label() const override;  // follows the multiplier as it changes
};

class Code_Wrong : public Mark {
 public:
  static constexpr std::string_view kKind = "Code_Wrong";
  Code_Wrong() : Mark(sprites::spr_wrong) {}
  void onCreate() override;

 protected:
  std::string label() const override { return "x1"; }
};

}  // namespace hog
