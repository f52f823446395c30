#include "leaderboard/FetchingDisplays.h"

#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "leaderboard/objGsController.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr double kIndicatorGap = 26;  // pixels from the label's end to the loading indicator
constexpr int kRankDrawnInTest = 2;   // `test` value with which the rank display draws
}  // namespace

void FetchingDisplay::onCreate() {
  const objGsController& controller = gsController(*this);
  value() = kPending;
  const std::string label = controller.Lang.text(label_);
  const double indicatorX = game().draw().textWidth(controller.fontRow(0).font, label) + kIndicatorGap;
  game().create<objLoading>(indicatorX, y);
  send();
  alarm[0] = controller.settings.whole({3, 1});
}

void FetchingDisplay::onAlarm(int n) {
  if (n != 0 || value() != kPending) return;
  game().destroyAll<objLoading>();
  value() = gsController(*this).Lang.text(failure_);
}

void FetchingDisplay::onDraw() {
  const std::string label = gsController(*this).Lang.text(label_);
  if (value() == kPending) {
    game().draw().text(x, y, label, style());
    return;
  }
  game().draw().text(x, y, label + value(), style());
  game().destroyAll<objLoading>();
}

// ---- the player's best ----

void objDrawHighScore::onWebResult(const WebResult& result) {
  gsPlayer_Highest_Score_Result(globals(*this), result, phs);
}
std::string& objDrawHighScore::value() { return globals(*this).phighscore; }
void objDrawHighScore::send() {
  phs = gsPlayer_Highest_Score(game(), globals(*this).uid);
}
TextStyle objDrawHighScore::style() const { return gsController(*this).fontRow(4); }

// ---- the board's best ----

void objDrawHighScoreGlobal::onWebResult(const WebResult& result) {
  gsGlobal_Highest_Score_Result(globals(*this), result, hs);
}
std::string& objDrawHighScoreGlobal::value() { return globals(*this).ghighscore; }
void objDrawHighScoreGlobal::send() {
  hs = gsGlobal_Highest_Score(game());
}
TextStyle objDrawHighScoreGlobal::style() const { return gsController(*this).fontRow(6); }

// ---- the rank ----

void objDrawRank::onStep() {
  if (globals(*this).refresh == 1) destroy();
}
void objDrawRank::onWebResult(const WebResult& result) { gsGet_Rank_Result(globals(*this), result, rnk); }
void objDrawRank::onDraw() {
  if (globals(*this).test == kRankDrawnInTest) FetchingDisplay::onDraw();
}
std::string& objDrawRank::value() { return globals(*this).rank; }
void objDrawRank::send() {
  rnk = gsGet_Rank(game(), globals(*this).uid);
}
TextStyle objDrawRank::style() const { return hudText(kWhite); }

}  // namespace hog
