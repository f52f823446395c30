/*
 * Banks the time between refreshes and pays it out in whole frames; an early frame leaves the bank
 * negative, delaying the next.
 */
#include "runtime/FrameClock.h"

#include <cmath>

namespace hog {

int FrameClock::framesDue(double nowMs) {
  if (!started_ || nowMs < last_) {
    started_ = true;
    last_ = nowMs;
    owed_ = 0;
    return 1;
  }
  owed_ += nowMs - last_;
  last_ = nowMs;
  if (owed_ > kMaxCatchUp * kPeriodMs) {
    owed_ = 0;
    return kMaxCatchUp;
  }
  const int due = static_cast<int>(std::floor((owed_ + kEarly) / kPeriodMs));
  owed_ -= due * kPeriodMs;
  return due;
}

}  // namespace hog
