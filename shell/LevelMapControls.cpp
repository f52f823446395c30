#include "shell/Level_Map_Controls.h"

#include "SpriteNames.h"
#include "runtime/Game.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"
#include "shell/Run.h"
#include "shell/SaveFile.h"

namespace hog {

namespace {
constexpr double kHighlightScale = 1.25;
constexpr int kPlayDelay = 5;        // frames from Play to the level room
constexpr int kExitDelay = 10;       // frames from Exit to the main screen
constexpr int kFirstSaveDelay = 10;  // frames from the opening to the first save
constexpr int kPlayAlarm = 1, kExitAlarm = 0, kSaveAlarm = 10;
}  // namespace

LevelMapButton::LevelMapButton(const char* spriteName) { sprite = spriteName; }

void LevelMapButton::onEnter() { setScale(kHighlightScale); }

void LevelMapButton::onLeave() { setScale(1); }

void LevelMapButton::setScale(double scale) {
  xscale = scale;
  yscale = scale;
}

// ---- Play ----

Code_Play_Button_LevelMap::Code_Play_Button_LevelMap() : LevelMapButton(sprites::spr_play_levelmap) {}

void Code_Play_Button_LevelMap::onCreate() {
  GlobalState& g = globals(*this);
  if (g.run.level == kRunOver) g.scene.endRun();
  if (g.scene.gameover) destroy();
}

void Code_Play_Button_LevelMap::onStep() {
  GlobalState& g = globals(*this);
  if (g.run.level == kRunOver && !g.scene.gameover) {
    g.scene.endRun();
    destroy();
  }
}

void Code_Play_Button_LevelMap::onPress() {
  setScale(1);
  playClick(*this);
  alarm[kPlayAlarm] = kPlayDelay;
}

void Code_Play_Button_LevelMap::onAlarm(int n) {
  if (n == kPlayAlarm) enterLevelRoom(game(), globals(*this));
}

// ---- Exit ----

Code_Exit_LevelMap::Code_Exit_LevelMap() : LevelMapButton(sprites::spr_exit_levelmap) {}

void Code_Exit_LevelMap::onCreate() { alarm[kSaveAlarm] = kFirstSaveDelay; }

void Code_Exit_LevelMap::onAlarm(int n) {
  if (n == kSaveAlarm) writeSave(game().files(), globals(*this));
  if (n == kExitAlarm) game().gotoRoom("Main_Screen");
}

void Code_Exit_LevelMap::onGlobalRelease() { writeSave(game().files(), globals(*this)); }

void Code_Exit_LevelMap::onPress() {
  setScale(1);
  leave();
}

void Code_Exit_LevelMap::onBackKey() { leave(); }

void Code_Exit_LevelMap::leave() {
  alarm[kExitAlarm] = kExitDelay;
  playClick(*this);
  GlobalState& g = globals(*this);
  if (g.scene.gameover) startNewRun(g, game().random());
}

}  // namespace hog
