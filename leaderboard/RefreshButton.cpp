#include "leaderboard/RefreshButton.h"

#include "SpriteNames.h"
#include "leaderboard/BestScorePanel.h"
#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/ScoreTable.h"
#include "leaderboard/Texts.h"
#include "rules/Wire.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kRefreshEnd = 5;      // frames `refresh` stays 1 after a tap
constexpr int kPanelsBack = 10;     // frames from a tap to the panels made again
constexpr const char* kRankLabel = "Your Rank : ";
constexpr const char* kOfflineLine = "Your Rank : Check Internet Connection or Enter Name";
constexpr double kOfflineScale = 0.95, kOfflineLineSep = 30;  // before scaling
}  // namespace

RefreshButton::RefreshButton() {
  sprite = sprites::spr_refresh;
  touchArea = kFingerArea;
}

Rect RefreshButton::rankBox() const {
  return {x + kRankBox.left, y + kRankBox.top, x + kRankBox.right, y + kRankBox.bottom};
}

void RefreshButton::onCreate() {
  image_speed = 0;
  globals(*this).board.refresh = false;
  game().create<RankDisplay>(0, 0);
}

void RefreshButton::onEnter() { xscale = yscale = kHighlightScale; }

void RefreshButton::onLeave() { xscale = yscale = 1; }

void RefreshButton::onPress() {
  xscale = yscale = 1;
  globals(*this).board.refresh = true;
  playClick(*this);
  alarm[0] = kRefreshEnd;
  alarm[1] = kPanelsBack;
}

// The best-score panel comes first: a best it sends again goes before the
// table and the rank display ask the board.
void RefreshButton::onAlarm(int n) {
  GlobalState& g = globals(*this);
  if (n == 0) {
    g.board.refresh = false;
  } else if (n == 1) {
    game().create<BestScorePanel>(g.board.bestscore_x, g.board.bestscore_y);
    game().create<NamePanel>(g.board.playername_x, g.board.playername_y);
    game().create<ScoreTable>(g.board.leaderboard_x, g.board.leaderboard_y);
    game().create<RankDisplay>(0, 0);
  }
}

void RefreshButton::onStep() {
  const Rect box = rankBox();
  if (globals(*this).board.rank.pending())
    loading_.show(game(), box.left + kRankPadding, (box.top + box.bottom) / 2 - lineHeight() / 2, kRankLabel,
                  hudText(kWhite).font);
  else
    loading_.hide(game());
}

double RefreshButton::lineHeight() const {
  return game().draw().textHeight(hudText(kWhite).font, kRankLabel);
}

// The rank line stands in its box, beside the button, vertically centred:
// the rank cut to the box's width, the offline message wrapped in two lines.
void RefreshButton::onDraw() {
  drawSelf();
  const Fetched& rank = globals(*this).board.rank;
  const Rect box = rankBox();
  TextStyle style = hudText(kWhite);
  style.valign = VAlign::Middle;
  const double left = box.left + kRankPadding, middle = (box.top + box.bottom) / 2;
  const double width = box.right - box.left - 2 * kRankPadding;
  if (rank.hasTimedOut() || (rank.answer() && *rank.answer() == wire::kNoRank)) {
    style.wrapWidth = width / kOfflineScale;
    style.lineSep = kOfflineLineSep;
    style.xscale = style.yscale = kOfflineScale;
    style.angle = angle;
    game().draw().text(left, middle, kOfflineLine, style);
  } else {
    const std::string line = rank.answer() ? kRankLabel + *rank.answer() : kRankLabel;
    game().draw().text(left, middle, fitWidth(game().draw(), style.font, line, width), style);
  }
}

}  // namespace hog
