// The level map's two controls: Play, to the next level's room, and Exit,
// which also holds the save points and starts a new run after a game over.
// Both grow to 1.25 while the pointer is over them.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class LevelMapButton : public Instance {
 public:
  explicit LevelMapButton(const char* spriteName);
  void onEnter() override;
  void onLeave() override;

 protected:
  void setScale(double scale);
};

// Gone after a game over, and once the last level was cleared.
class LevelMapPlayButton : public LevelMapButton {
 public:
  static constexpr std::string_view kKind = "Code_Play_Button_LevelMap";
  LevelMapPlayButton();
  void onCreate() override;
  void onStep() override;
  void onPress() override;
  void onAlarm(int n) override;
};

// Writes the save 10 frames after the level map opens and at every release
// anywhere; goes to the main screen 10 frames after a press or Back.
class LevelMapExitButton : public LevelMapButton {
 public:
  static constexpr std::string_view kKind = "Code_Exit_LevelMap";
  LevelMapExitButton();
  void onCreate() override;
  void onAlarm(int n) override;
  void onGlobalRelease() override;
  void onPress() override;
  void onBackKey() override;

 private:
  void leave();
};

}  // namespace hog
