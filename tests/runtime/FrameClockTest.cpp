// The frame clock: a display of any refresh rate plays 60 game frames a
// second; stalls are dropped, not played fast.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/FrameClock.h"

namespace hog {
namespace {

TEST(FrameClock, EveryRefreshRatePlaysSixtyFramesASecond) {
  struct Case {
    const char* name;
    double hz;
    double jitterMs;   // refreshes come early and late by this much, alternately
    int mostAtOnce;    // the largest number of frames one refresh may run
  };
  const Case cases[] = {
      {"60 Hz", 60, 0, 1},          {"60 Hz, jittery", 60, 1.5, 2}, {"59.94 Hz", 59.94, 0, 2},
      {"120 Hz phone", 120, 0, 1},  {"144 Hz", 144, 0, 1},          {"90 Hz, jittery", 90, 1, 1},
      {"50 Hz", 50, 0, 2},          {"30 Hz", 30, 0, 2},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    const double seconds = 10;
    const int refreshes = static_cast<int>(std::lround(seconds * c.hz));
    int frames = 0, most = 0;
    for (int i = 0; i <= refreshes; ++i) {
      const double jitter = i % 2 ? c.jitterMs : -c.jitterMs;
      const int due = clock.framesDue(1000.0 + i * 1000.0 / c.hz + (i > 0 ? jitter : 0));
      frames += due;
      most = std::max(most, due);
    }
    EXPECT_NEAR(frames, 1 + seconds * kFrameRate, 1) << c.name;
    EXPECT_LE(most, c.mostAtOnce) << c.name;
  }
}

TEST(FrameClock, AStallIsDroppedAndARestartCountsAfresh) {
  FrameClock clock;
  EXPECT_EQ(clock.framesDue(0), 1);
  EXPECT_EQ(clock.framesDue(50), 3);                                 // a late refresh catches up
  EXPECT_EQ(clock.framesDue(5050), FrameClock::kMaxCatchUp);        // five seconds lost: not played
  EXPECT_EQ(clock.framesDue(5050 + FrameClock::kPeriodMs), 1);      // and nothing owed after it
  clock.restart();                                                  // back from the background
  EXPECT_EQ(clock.framesDue(90000), 1);
  EXPECT_EQ(clock.framesDue(90000 + FrameClock::kPeriodMs / 2), 0);
  EXPECT_EQ(clock.framesDue(10), 1);                                // a clock that went back: afresh
}

}  // namespace
}  // namespace hog
