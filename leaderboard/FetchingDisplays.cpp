/*
 * Carries one server value per display from request to drawn text. The base class runs the cycle:
 * creation clears the value and shows the loading indicator, ask() sends the request and starts
 * alarm 0, and a web result or that alarm ends the wait. Subclasses name the global, the request
 * and the style. They keep the request id, which the result functions in Protocol.cpp compare, so
 * a result meant for another object changes nothing.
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
  if (shown_) return;
  Draw& draw = game.draw();
  shown_ = game.create<LoadingSprite>(x + draw.textWidth(font, label) + kIndicatorGap,
                       y + draw.textHeight(font, label) / 2);
}

void LoadingIndicator::hide(Game& game) {
  if (shown_) game.destroy(shown_);
  shown_ = nullptr;
}

void FetchingDisplay::onCreate() {
  // The value is a global and may still hold what an earlier display fetched, so it is cleared
  // before the first draw.
  value() = Fetched();
  if (drawn()) loading_.show(game(), x, y, leaderboardController(*this).texts.*label_, style().font);
  askWhenReady();
}

void FetchingDisplay::ask() {
  send();
  // The time-out runs from the sending, not from creation, so time spent waiting for a
  // submission's answer is not counted.
  alarm[0] = leaderboardController(*this).settings.answerFrames;
}

// The indicator is an instance of its own and would stay in the room if the display went without
// it.
void FetchingDisplay::onDestroy() { loading_.hide(game()); }

void FetchingDisplay::onStep() {
  askWhenReady();
  // A web result changes only the global, so the indicator is taken away here, in a later step.
  if (!value().pending()) loading_.hide(game());
}

void FetchingDisplay::onAlarm(int n) {
  // An answer does not stop the alarm, so the alarm must leave a value that is no longer pending
  // alone.
  if (n != 0 || !value().pending()) return;
  loading_.hide(game());
  value() = Fetched::timedOut();
}

void FetchingDisplay::onDraw() {
  if (!drawn()) return;
  const LeaderboardController& controller = leaderboardController(*this);
  const std::string& label = controller.texts.*label_;
  const Fetched& shown = value();
  if (shown.pending()) game().draw().text(x, y, label, style());
  else game().draw().text(x, y, label + (shown.answer() ? *shown.answer() : controller.texts.noAnswer), style());
}

// ---- the player's best ----

void PlayerBestDisplay::onWebResult(const WebResult& result) {
  gsPlayer_Highest_Score_Result(globals(*this), result, phs);
}
Fetched& PlayerBestDisplay::value() { return globals(*this).board.phighscore; }
void PlayerBestDisplay::send() {
  phs = gsPlayer_Highest_Score(game(), globals(*this).board.uid);
}
TextStyle PlayerBestDisplay::style() const { return leaderboardController(*this).fonts.playerBest; }

// ---- the board's best ----

void BoardBestDisplay::onWebResult(const WebResult& result) {
  gsGlobal_Highest_Score_Result(globals(*this), result, hs);
}
Fetched& BoardBestDisplay::value() { return globals(*this).board.ghighscore; }
void BoardBestDisplay::send() {
  hs = gsGlobal_Highest_Score(game());
}
TextStyle BoardBestDisplay::style() const { return leaderboardController(*this).fonts.boardBest; }

// ---- the rank ----

void RankDisplay::onStep() {
  // Returning before the base step keeps a display that is going from still sending its request.
  if (globals(*this).board.refresh) {
    destroy();
    return;
  }
  FetchingDisplay::onStep();
}
void RankDisplay::onWebResult(const WebResult& result) { gsGet_Rank_Result(globals(*this), result, rnk); }
Fetched& RankDisplay::value() { return globals(*this).board.rank; }
void RankDisplay::send() {
  rnk = gsGet_Rank(game(), globals(*this).board.uid);
}
TextStyle RankDisplay::style() const { return hudText(kWhite); }
// This governs the label and the indicator only: the rank is fetched either way, for other readers
// of the global.
bool RankDisplay::drawn() const { return globals(*this).edition.test == TestMode::RankShown; }

}  // namespace hog
