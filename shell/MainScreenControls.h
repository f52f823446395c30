// The main screen's controls. Each image has a frame per state (0 normal,
// 1 highlighted; the sound control's 2 is "sound off"); the frames are never
// animated.
#pragma once

#include "runtime/Instance.h"

namespace hog {

// Frame 1 while the pointer is over it, frame 0 otherwise.
class MainScreenButton : public Instance {
 public:
  explicit MainScreenButton(const char* spriteName);
  void onEnter() override;
  void onLeave() override;
};

// Play: opens the room of the current level 10 frames after the press.
class PlayButton : public MainScreenButton {
 public:
  static constexpr std::string_view kKind = "Code_Play_Button";
  PlayButton();
  void onPress() override;
  void onAlarm(int n) override;
};

// Help: opens the help screen 10 frames after the press.
class HelpButton : public MainScreenButton {
 public:
  static constexpr std::string_view kKind = "Code_Help_Button";
  HelpButton();
  void onPress() override;
  void onAlarm(int n) override;
};

// Sound on (frame 0) and off (frame 2); shows frame 0 for its first 25 frames.
class SoundButton : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Sound_Button";
  SoundButton();
  void onCreate() override;
  void onAlarm(int n) override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;

 private:
  void showSetting();
};

// Exit: asks "Exit Game?" and ends the program 10 frames after a Yes. An iOS
// build has none.
class QuitButton : public MainScreenButton {
 public:
  static constexpr std::string_view kKind = "Code_Exit_Button";
  QuitButton();
  void onCreate() override;
  void onPress() override;
  void onBackKey() override;
  void onAlarm(int n) override;
};

}  // namespace hog
