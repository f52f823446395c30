/*
 * A press here starts an alarm, and the room change follows when that alarm fires. The buttons
 * share the global state with the level text, whose count of a clear can take the level to
 * kRunOver and so remove Play. Exit writes that same state to the save file, and after a game over
 * it first replaces the finished run.
 */
#include "shell/LevelMapControls.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "runtime/Game.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"
#include "shell/Run.h"
#include "shell/SaveFile.h"

namespace hog {

namespace {
constexpr int kPlayDelay = 5;        // frames from Play to the level room
constexpr int kExitDelay = 10;       // frames from Exit to the main screen
constexpr int kFirstSaveDelay = 10;  // frames from the opening to the first save
// Save and exit count down in separate slots, so pressing Exit in the first 10 frames leaves the
// opening save pending.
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

LevelMapPlayButton::LevelMapPlayButton() : LevelMapButton(sprites::spr_play_levelmap) {}

void LevelMapPlayButton::onCreate() {
  GlobalState& g = globals(*this);
  if (g.run.level == kRunOver) g.scene.endRun();
  if (g.scene.gameover) destroy();
}

void LevelMapPlayButton::onStep() {
  GlobalState& g = globals(*this);
  // The level text may raise the level from 100 to 101 after this button's onCreate has run, so
  // the end of the run is tested again here.
  if (g.run.level == kRunOver && !g.scene.gameover) {
    g.scene.endRun();
    destroy();
  }
}

void LevelMapPlayButton::onPress() {
  setScale(1);
  playClick(*this);
  alarm[kPlayAlarm] = kPlayDelay;
}

void LevelMapPlayButton::onAlarm(int n) {
  if (n == kPlayAlarm) enterLevelRoom(game(), globals(*this));
}

// ---- Exit ----

LevelMapExitButton::LevelMapExitButton() : LevelMapButton(sprites::spr_exit_levelmap) {}

void LevelMapExitButton::onCreate() { alarm[kSaveAlarm] = kFirstSaveDelay; }

void LevelMapExitButton::onAlarm(int n) {
  if (n == kSaveAlarm) writeSave(game().files(), globals(*this));
  if (n == kExitAlarm) game().gotoRoom(rooms::Main_Screen);
}

void LevelMapExitButton::onGlobalRelease() { writeSave(game().files(), globals(*this)); }

void LevelMapExitButton::onPress() {
  setScale(1);
  leave();
}

void LevelMapExitButton::onBackKey() { leave(); }

void LevelMapExitButton::leave() {
  alarm[kExitAlarm] = kExitDelay;
  playClick(*this);
  GlobalState& g = globals(*this);
  // Done at the press, not in the alarm, so that a save written during the 10-frame wait already
  // holds the new run.
  if (g.scene.gameover) startNewRun(g, game().random());
}

}  // namespace hog
