/*
 * Asks for confirmation on a press or the Back key and, after a Yes, fails the level and leaves
 * for the map by alarm. It also creates the room's PinchZoom.
 */
#include "level/LevelExitButton.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "level/PinchZoom.h"
#include "runtime/Game.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kLeaveDelay = 30;  // frames from a Yes to the level map
}  // namespace

LevelExitButton::LevelExitButton() {
  sprite = sprites::spr_hog_exit;
  depth = -10;
}

void LevelExitButton::onCreate() {
  image_speed = 0;
  image_index = 0;
  game().create<PinchZoom>(0, 0);
}

void LevelExitButton::onEnter() { xscale = yscale = kHighlightScale; }

void LevelExitButton::onLeave() { xscale = yscale = 1; }

void LevelExitButton::onPress() {
  GlobalState& g = globals(*this);
  if (g.options.soundOn()) game().sound().play(sounds::Click);
  game().sound().stop(sounds::Timers);
  xscale = yscale = 1;
  image_index = 1;
  if (g.scene.playing()) ask();
}

void LevelExitButton::onBackKey() {
  if (globals(*this).scene.start) ask();
}

void LevelExitButton::ask() {
  if (!game().dialogs().askModal(kQuestion)) return;
  // The controller's step answers this flag with a GameOverNotice if the level has not ended yet;
  // the alarm then leaves after 30 frames even without a press on the notice.
  globals(*this).scene.gameover = true;
  alarm[0] = kLeaveDelay;
}

void LevelExitButton::onAlarm(int n) {
  if (n == 0) game().gotoRoom(rooms::Level_Map);
}

}  // namespace hog
