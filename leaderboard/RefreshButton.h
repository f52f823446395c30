// The level map's refresh button: shows the player's rank in the box beside
// it (with a loading indicator while the rank is asked for) and, when
// tapped, rebuilds the leaderboard panels so that they fetch afresh (gone at
// once, back 10 frames after the last tap).
#pragma once

#include "leaderboard/FetchingDisplays.h"
#include "runtime/Game.h"

namespace hog {

class RefreshButton : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Refresh_LevelMap";

  // The box of the rank line in the level map's picture, from the button's
  // position: wide and high enough for the offline message in two lines of
  // text a phone's player reads (14 CSS pixels on a 667 x 375 screen).
  static constexpr Rect kRankBox{-435, -35, -20, 35};
  static constexpr double kRankPadding = 12;  // from the box's left and right edges to the text

  RefreshButton();
  void onCreate() override;
  void onEnter() override;
  void onLeave() override;
  void onPress() override;
  void onAlarm(int n) override;
  void onStep() override;
  void onDraw() override;

  Rect rankBox() const;  // room units

 private:
  double lineHeight() const;

  LoadingIndicator loading_;
};

}  // namespace hog
