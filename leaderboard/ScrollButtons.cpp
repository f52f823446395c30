#include "leaderboard/ScrollButtons.h"

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"
#include "shell/GlobalState.h"

namespace hog {

ScrollButton::ScrollButton(int direction) : direction_(direction) {
  sprite = direction > 0 ? sprites::spr_scroll_down : sprites::spr_scroll_up;
  touchArea = kFingerArea;
}

void ScrollButton::onCreate() {
  image_index = 0;
  image_speed = 0;
}

// Down while a row below the first row shown exists; up while not at the top.
bool ScrollButton::canScroll() const {
  const GlobalState& g = globals(*this);
  return direction_ > 0 ? g.board.listc < g.board.liste - 2 : g.board.listc > 0;
}

void ScrollButton::onStep() { visible = canScroll(); }

void ScrollButton::onRelease() {
  if (visible) scroll();
}

// One row: two list positions, one row number, and the end of the window.
void ScrollButton::scroll() {
  if (!canScroll()) return;
  GlobalState& g = globals(*this);
  g.board.listc += 2 * direction_;
  g.board.listd += direction_;
  leaderboardController(*this).layout.windowEnd += 2 * direction_;
}

}  // namespace hog
