// Turns a display's refreshes into the game's 60 frames a second: at each
// refresh, how many game frames are due. A display faster than 60 Hz runs a
// frame at some refreshes only (a 120 Hz phone does not play at double
// speed); a slower one, or a late refresh, runs several, at most
// kMaxCatchUp; the time of a longer stall is dropped rather than played fast.
#pragma once

#include "runtime/Types.h"

namespace hog {

class FrameClock {
 public:
  static constexpr double kPeriodMs = 1000.0 / kFrameRate;
  static constexpr int kMaxCatchUp = 4;

  // The game frames due at a refresh at nowMs (a steady clock); the first
  // refresh after a start or a restart runs one.
  int framesDue(double nowMs);
  // Counts afresh from the next refresh (after the game was paused).
  void restart() { started_ = false; }

 private:
  // A refresh a little early still runs its frame: refreshes jitter around the period.
  static constexpr double kEarly = kPeriodMs / 4;
  bool started_ = false;
  double last_ = 0;
  double owed_ = 0;  // game time not yet run, ms
};

}  // namespace hog
