// The two notices that end a level, Code_Level_Clear and HOG_Game_Over: they
// stop the countdown and the room's music for their jingle and, from 25
// frames on, lead to the level map at a press.
#pragma once

#include <string>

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

class Code_Level_Clear : public EndNotice {
 public:
  static constexpr std::string_view kKind = "Code_Level_Clear";
  Code_Level_Clear() : EndNotice(sprites::spr_level_clear, "Jingle_Clear") {}
};

class HOG_Game_Over : public EndNotice {
 public:
  static constexpr std::string_view kKind = "HOG_Game_Over";
  HOG_Game_Over() : EndNotice(sprites::spr_game_over, "Jingle_Fail") {}
};

}  // namespace hog
