/*
 * Runs a one-minute level clock, one alarm per second. It destroys itself when the time is up,
 * after setting gameover, or on the step that finds timerkill set. onDestroy then stops the
 * warning sound and, for a cleared level, credits the seconds left.
 */
#include "level/Countdown.h"

#include <cstdio>

#include "AssetNames.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kWarningSeconds = 10;  // the warning starts when fewer seconds are left
}

void Countdown::onCreate() {
  GlobalState& g = globals(*this);
  g.scene.timerkill = false;
  g.scene.bonustime = 0;
  seconds = 0;
  minutes = 1;
  once = 0;
  alarm[0] = kFrameRate;
}

void Countdown::onAlarm(int n) {
  if (n != 0) return;
  // The first alarm turns 1:00 into 0:59, so the 60th reaches zero.
  if (--seconds < 0) {
    seconds = 59;
    --minutes;
  }
  alarm[0] = kFrameRate;
  if (seconds == 0 && minutes == 0) {
    GlobalState& g = globals(*this);
    g.scene.gameover = true;
    g.scene.bonustime = 0;
    destroy();
  }
}

void Countdown::onStep() {
  const GlobalState& g = globals(*this);
  if (g.scene.timerkill) {
    destroy();
    return;
  }
  // Without once, each further step below ten seconds would make another warning; the first comes
  // at 0:09.
  if (g.scene.start && once == 0 && minutes == 0 && seconds < kWarningSeconds) {
    game().create<CountdownWarning>(0, 0);
    once = 1;
  }
}

void Countdown::onDraw() {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", seconds);
  TextStyle style;
  style.font = fonts::timer;
  style.color = kWhite;
  game().draw().text(x, y, text, style);
}

void Countdown::onDestroy() {
  game().sound().stop(sounds::Timers);
  GlobalState& g = globals(*this);
  if (g.scene.levelclear != LevelClear::Yes) return;
  g.scene.bonustime = seconds;  // minutes never count: a clear in the first second earns 0
  g.run.addMultiplied(g.scene.bonustime);
}

void CountdownWarning::onCreate() {
  if (globals(*this).options.soundOn()) game().sound().play(sounds::Timers, true);
}

void CountdownWarning::onStep() {
  // Stops the loop when the option is switched off; switching it on again does not restart it
  // here.
  if (!globals(*this).options.soundOn() && game().sound().playing(sounds::Timers)) game().sound().stop(sounds::Timers);
}

}  // namespace hog
