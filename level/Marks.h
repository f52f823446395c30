// The marks a tap leaves: FindMark at a find, WrongTapMark at a tap on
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

class FindMark : public Mark {
 public:
  static constexpr std::string_view kKind = "Code_Right";
  FindMark() : Mark(sprites::spr_right) {}
  void onCreate() override;

 protected:
  std::string label() const override;  // follows the multiplier as it changes
};

class WrongTapMark : public Mark {
 public:
  static constexpr std::string_view kKind = "Code_Wrong";
  WrongTapMark() : Mark(sprites::spr_wrong) {}
  void onCreate() override;

 protected:
  std::string label() const override { return "x1"; }
};

}  // namespace hog
