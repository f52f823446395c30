#include "shell/Main_Screen_Controls.h"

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

Code_Play_Button::Code_Play_Button() : MainScreenButton(sprites::spr_play_button) {}

void Code_Play_Button::onPress() {
  image_index = kFrameHighlight;
  alarm[0] = kActDelay;
  playClick(*this);
}

void Code_Play_Button::onAlarm(int n) {
  if (n != 0) return;
  GlobalState& g = globals(*this);
  // Saved after level 100 was cleared but before the level map's exit
  // started the next run: that run starts here instead.
  if (g.run.level == kRunOver) startNewRun(g, game().random());
  enterLevelRoom(game(), g);
}

// ---- Help ----

Code_Help_Button::Code_Help_Button() : MainScreenButton(sprites::spr_help_button) {}

void Code_Help_Button::onPress() {
  alarm[0] = kActDelay;
  playClick(*this);
  image_index = kFrameHighlight;
}

void Code_Help_Button::onAlarm(int n) {
  if (n == 0) game().gotoRoom("Help_Screen");
}

// ---- Sound ----

Code_Sound_Button::Code_Sound_Button() { sprite = sprites::spr_sound_button; }

void Code_Sound_Button::onCreate() { alarm[1] = kSoundSettingDelay; }

void Code_Sound_Button::onAlarm(int n) {
  if (n == 1) showSetting();
}

void Code_Sound_Button::onEnter() { image_index = kFrameHighlight; }

void Code_Sound_Button::onLeave() { showSetting(); }

void Code_Sound_Button::onPress() {
  playClick(*this);  // before the toggle: switching off clicks, switching on is silent
  GlobalState& g = globals(*this);
  g.options.muted = g.options.soundOn() ? SoundSetting::Silent : SoundSetting::On;
  playRoomMusic(*this);  // the music goes off, or on, with every other sound
  showSetting();
}

void Code_Sound_Button::showSetting() { image_index = globals(*this).options.soundOn() ? kFrameNormal : kFrameSoundOff; }

// ---- Exit ----

Code_Exit_Button::Code_Exit_Button() : MainScreenButton(sprites::spr_exit_button) {}

void Code_Exit_Button::onCreate() {
  if (globals(*this).edition.ios) destroy();
}

void Code_Exit_Button::onPress() {
  image_index = kFrameHighlight;
  if (globals(*this).edition.free && game().dialogs().askModal("Exit Game?")) alarm[0] = kActDelay;
}

void Code_Exit_Button::onBackKey() { onPress(); }

void Code_Exit_Button::onAlarm(int n) {
  if (n == 0) game().end();
}

}  // namespace hog
