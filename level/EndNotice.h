// The two notices that end a level, LevelClearNotice and GameOverNotice: they
// stop the countdown and the room's music for their jingle and, from 25
// frames on, lead to the level map at a press.
#pragma once

#include <string>

#include "AssetNames.h"
#include "SpriteNames.h"
#include "runtime/Instance.h"

namespace hog {

class EndNotice : public Instance {
 public:
  EndNotice(std::string picture, std::string jingle);
  void onCreate() override;
  void onAlarm(int n) override;
  void onGlobalPress() override;

  int move = 0;  // the notice accepts the press that leaves the level

 private:
  std::string jingle_;
};

class LevelClearNotice : public EndNotice {
 public:
  static constexpr std::string_view kKind = "Code_Level_Clear";
  LevelClearNotice() : EndNotice(sprites::spr_level_clear, sounds::Jingle_Clear) {}
};

class GameOverNotice : public EndNotice {
 public:
  static constexpr std::string_view kKind = "HOG_Game_Over";
  GameOverNotice() : EndNotice(sprites::spr_game_over, sounds::Jingle_Fail) {}
};

}  // namespace hog
