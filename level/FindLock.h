// The per-level holder of the one-find-at-a-time lock: a tap finds at most one
// hidden object, because the finder holds the lock until the next frame.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class FindLock : public Instance {
 public:
  static constexpr std::string_view kKind = "Global_Counter";
  int animationplaying = 0;  // 1 while a found object is being removed
};

}  // namespace hog
