/*
 * Each display runs one request and keeps the outcome in a global text. Creation marks the global
 * pending and tries askWhenReady, which every step repeats; ask sends the request and starts the
 * time-out. A web result then overwrites the global, or the alarm puts the failure text there if
 * it is still pending. Subclasses supply the request, the global and the style.
 */
#include "leaderboard/FetchingDisplays.h"

#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr double kIndicatorGap = 26;  // pixels from the label's end to the loading indicator's centre
}  // namespace

void LoadingIndicator::show(Game& game, double x, double y, const std::string& label, const std::string& font) {
  // The refresh button calls this every step while the rank is pending; without the guard each
  // step would make another sprite.
  if (shown_) return;
  Draw& draw = game.draw();
  shown_ = game.create<objLoading>(x + draw.textWidth(font, label) + kIndicatorGap,
                       y + draw.textHeight(font, label) / 2);
}

void LoadingIndicator::hide(Game& game) {
  if (shown_) game.destroy(shown_);
  shown_ = nullptr;
}

void FetchingDisplay::onCreate() {
  value() = kPending;
  if (drawn()) loading_.show(game(), x, y, gsController(*this).Lang.text(label_), style().font);
  askWhenReady();
}

void FetchingDisplay::ask() {
  send();
  // The time-out starts with the send, so time spent waiting to ask does not count.
  alarm[0] = gsController(*this).settings.whole({3, 1});
}

// The indicator is an instance of its own and would outlive its display.
void FetchingDisplay::onDestroy() { loading_.hide(game()); }

void FetchingDisplay::onStep() {
  askWhenReady();
  if (value() != kPending) loading_.hide(game());
}

void FetchingDisplay::onAlarm(int n) {
  if (n != 0 || value() != kPending) return;
  loading_.hide(game());
  value() = gsController(*this).Lang.text(failure_);
}

void FetchingDisplay::onDraw() {
  if (!drawn()) return;
  const std::string label = gsController(*this).Lang.text(label_);
  game().draw().text(x, y, value() == kPending ? label : label + value(), style());
}

// ---- the player's best ----

void objDrawHighScore::onWebResult(const WebResult& result) {
  gsPlayer_Highest_Score_Result(globals(*this), result, phs);
}
std::string& objDrawHighScore::value() { return globals(*this).board.phighscore; }
void objDrawHighScore::send() {
  phs = gsPlayer_Highest_Score(game(), globals(*this).board.uid);
}
TextStyle objDrawHighScore::style() const { return gsController(*this).fontRow(4); }

// ---- the board's best ----

void objDrawHighScoreGlobal::onWebResult(const WebResult& result) {
  gsGlobal_Highest_Score_Result(globals(*this), result, hs);
}
std::string& objDrawHighScoreGlobal::value() { return globals(*this).board.ghighscore; }
void objDrawHighScoreGlobal::send() {
  hs = gsGlobal_Highest_Score(game());
}
TextStyle objDrawHighScoreGlobal::style() const { return gsController(*this).fontRow(6); }

// ---- the rank ----

void objDrawRank::onStep() {
  // The flag falls 5 frames after a tap and the button makes a new rank display at frame 10, so
  // the new one does not destroy itself here.
  if (globals(*this).board.refresh) {
    destroy();
    return;
  }
  FetchingDisplay::onStep();
}
void objDrawRank::onWebResult(const WebResult& result) { gsGet_Rank_Result(globals(*this), result, rnk); }
std::string& objDrawRank::value() { return globals(*this).board.rank; }
void objDrawRank::send() {
  rnk = gsGet_Rank(game(), globals(*this).board.uid);
}
TextStyle objDrawRank::style() const { return hudText(kWhite); }
bool objDrawRank::drawn() const { return globals(*this).edition.test == TestMode::RankShown; }

}  // namespace hog
