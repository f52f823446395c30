#include "level/Code_Exit.h"

#include "SpriteNames.h"
#include "level/code_zoom.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kLeaveDelay = 30;  // frames from a Yes to the level map
constexpr double kHighlight = 1.25;
}  // namespace

Code_Exit::Code_Exit() {
  sprite = sprites::spr_hog_exit;
  depth = -10;
}

void Code_Exit::onCreate() {
  image_speed = 0;
  image_index = 0;
  game().create<code_zoom>(0, 0);
}

void Code_Exit::onEnter() { xscale = yscale = kHighlight; }

void Code_Exit::onLeave() { xscale = yscale = 1; }

void Code_Exit::onPress() {
  GlobalState& g = globals(*this);
  if (g.options.soundOn()) game().sound().play("Click");
  game().sound().stop("Timers");
  xscale = yscale = 1;
  image_index = 1;
  if (g.scene.playing()) ask();
}

void Code_Exit::onBackKey() {
  if (globals(*this).scene.start) ask();
}

void Code_Exit::ask() {
  if (!game().dialogs().askModal(kQuestion)) return;
  globals(*this).scene.gameover = true;
  alarm[0] = kLeaveDelay;
}

void Code_Exit::onAlarm(int n) {
  if (n == 0) game().gotoRoom("Level_Map");
}

}  // namespace hog
