#include "shell/MainScreenControls.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "runtime/Game.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"
#include "shell/Music.h"
#include "shell/Run.h"

namespace hog {

namespace {
constexpr int kActDelay = 10;          // frames from a press to its effect
constexpr int kSoundSettingDelay = 25; // frames before the sound control shows the setting
constexpr int kFrameNormal = 0, kFrameHighlight = 1, kFrameSoundOff = 2;
}  // namespace

MainScreenButton::MainScreenButton(const char* spriteName) { sprite = spriteName; }

void MainScreenButton::onEnter() { image_index = kFrameHighlight; }

void MainScreenButton::onLeave() { image_index = kFrameNormal; }

// ---- Play ----

PlayButton::PlayButton() : MainScreenButton(sprites::spr_play_button) {}

void PlayButton::onPress() {
  image_index = kFrameHighlight;
  alarm[0] = kActDelay;
  playClick(*this);
}

void PlayButton::onAlarm(int n) {
  if (n != 0) return;
  GlobalState& g = globals(*this);
  // Saved after level 100 was cleared but before the level map's exit
  // started the next run: that run starts here instead.
  if (g.run.level == kRunOver) startNewRun(g, game().random());
  enterLevelRoom(game(), g);
}

// ---- Help ----

HelpButton::HelpButton() : MainScreenButton(sprites::spr_help_button) {}

void HelpButton::onPress() {
  alarm[0] = kActDelay;
  playClick(*this);
  image_index = kFrameHighlight;
}

void HelpButton::onAlarm(int n) {
  if (n == 0) game().gotoRoom(rooms::Help_Screen);
}

// ---- Sound ----

SoundButton::SoundButton() { sprite = sprites::spr_sound_button; }

void SoundButton::onCreate() { alarm[1] = kSoundSettingDelay; }

void SoundButton::onAlarm(int n) {
  if (n == 1) showSetting();
}

void SoundButton::onEnter() { image_index = kFrameHighlight; }

void SoundButton::onLeave() { showSetting(); }

void SoundButton::onPress() {
  playClick(*this);  // before the toggle: switching off clicks, switching on is silent
  GlobalState& g = globals(*this);
  g.options.muted = g.options.soundOn() ? SoundSetting::Silent : SoundSetting::On;
  playRoomMusic(*this);  // the music goes off, or on, with every other sound
  showSetting();
}

void SoundButton::showSetting() { image_index = globals(*this).options.soundOn() ? kFrameNormal : kFrameSoundOff; }

// ---- Exit ----

QuitButton::QuitButton() : MainScreenButton(sprites::spr_exit_button) {}

void QuitButton::onCreate() {
  if (globals(*this).edition.ios) destroy();
}

void QuitButton::onPress() {
  image_index = kFrameHighlight;
  if (globals(*this).edition.free && game().dialogs().askModal("Exit Game?")) alarm[0] = kActDelay;
}

void QuitButton::onBackKey() { onPress(); }

void QuitButton::onAlarm(int n) {
  if (n == 0) game().end();
}

}  // namespace hog
