// The level map's refresh button: shows the player's rank beside it and,
// when tapped, rebuilds the leaderboard panels so that they fetch afresh
// (gone at once, back 10 frames after the last tap).
#pragma once

#include "runtime/Game.h"

namespace hog {

class Code_Refresh_LevelMap : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Refresh_LevelMap";
  Code_Refresh_LevelMap();
  void onCreate() override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;
  void onAlarm(int n) override;
  void onDraw() override;
};

}  // namespace hog
