/*
 * Shows the player's rank beside a button that renews the leaderboard panels. A tap raises the
 * shared refresh flag and starts two alarms: the first lowers the flag, the second creates the
 * panels at the positions held in the global state. The second must stay the longer one, so that
 * the new panels start with the flag down.
 */
#include "leaderboard/Code_Refresh_LevelMap.h"

#include "leaderboard/Code_Best_Score_LM.h"
#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "leaderboard/objDrawScoreTable.h"
#include "leaderboard/objGsController.h"
#include "leaderboard/objPlayerName.h"
#include "shell/Click.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kRefreshEnd = 5;      // frames `refresh` stays 1 after a tap
constexpr int kPanelsBack = 10;     // frames from a tap to the panels made again
constexpr double kHighlight = 1.25;
constexpr const char* kRankLabel = "Your Rank : ";
constexpr const char* kOfflineLine = "Your Rank : Check Internet Connection or Enter Name";
}  // namespace

Code_Refresh_LevelMap::Code_Refresh_LevelMap() { sprite = "spr_refresh"; }

void Code_Refresh_LevelMap::onCreate() {
  image_speed = 0;
  // Clears a flag left up by an earlier button that went away before its alarm.
  globals(*this).refresh = 0;
  game().create<objDrawRank>(0, 0);
}

void Code_Refresh_LevelMap::onEnter() { xscale = yscale = kHighlight; }

void Code_Refresh_LevelMap::onLeave() { xscale = yscale = 1; }

void Code_Refresh_LevelMap::onPress() {
  xscale = yscale = 1;
  globals(*this).refresh = 1;
  playClick(*this);
  // A second tap restarts both waits: tapped at frames 0 and 4, the flag falls at 9 and the panels
  // come once, at 14.
  alarm[0] = kRefreshEnd;
  alarm[1] = kPanelsBack;
}

void Code_Refresh_LevelMap::onAlarm(int n) {
  GlobalState& g = globals(*this);
  if (n == 0) {
    g.refresh = 0;
  } else if (n == 1) {
    game().create<objPlayerName>(g.playername_x, g.playername_y);
    game().create<objDrawScoreTable>(g.leaderboard_x, g.leaderboard_y);
    game().create<Code_Best_Score_LM>(g.bestscore_x, g.bestscore_y);
    game().create<objDrawRank>(0, 0);
  }
}

void Code_Refresh_LevelMap::onDraw() {
  drawSelf();
  const std::string& rank = globals(*this).rank;
  TextStyle style = hudText(kWhite);
  // The state is told by the text itself: rank equal to this language entry selects the offline
  // line, and kPending shows the label with no value.
  if (rank == gsController(*this).Lang.text(8)) {
    style.wrapWidth = 350;
    style.lineSep = 25;
    style.xscale = style.yscale = 0.75;
    style.angle = angle;
    game().draw().text(x - 325, y - 30, kOfflineLine, style);
  } else if (rank == kPending) {
    game().draw().text(x - 280, y - 15, kRankLabel, style);
  } else {
    game().draw().text(x - 280, y - 15, kRankLabel + rank, style);
  }
}

}  // namespace hog
