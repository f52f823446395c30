/*
 * Silences the level and removes the countdown on creation, then waits for an alarm to set move,
 * after which a press opens the level map.
 */
#include "level/EndNotice.h"

#include "AssetNames.h"
#include "level/Countdown.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kLeaveDelay = 25;  // frames before a press leaves the level
}

EndNotice::EndNotice(std::string picture, std::string jingle) : jingle_(std::move(jingle)) {
  sprite = std::move(picture);
  depth = -100;
}

void EndNotice::onCreate() {
  game().sound().stop(sounds::Timers);
  game().sound().music("");
  if (globals(*this).options.soundOn()) game().sound().play(jingle_);
  move = 0;
  alarm[0] = kLeaveDelay;
  // The countdown pays its bonus while being removed, so levelclear must be set before this notice
  // is created.
  game().destroyAll<Countdown>();
}

void EndNotice::onAlarm(int n) {
  if (n == 0) move = 1;
}

void EndNotice::onGlobalPress() {
  if (move == 1) game().gotoRoom(rooms::Level_Map);
}

}  // namespace hog
