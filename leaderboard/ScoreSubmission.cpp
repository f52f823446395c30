/*
 * Decides whether a finished game's score goes to the board, and sends it. ScoreComparison starts
 * its request and its alarm together; the reply is only stored in the board state, and the alarm
 * decides from there. ScoreSubmitter then sends at once or after a name dialog, and its own alarm
 * changes the room. Score, mode and target rooms come from the leaderboard controller's settings.
 */
#include "leaderboard/ScoreSubmission.h"

#include "leaderboard/GameSync.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "rules/PlayerName.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kLowestScoreWait = 20;  // frames the comparison waits for the lowest score
}  // namespace

void ScoreComparison::onCreate() {
  // Drops an earlier answer, so that onAlarm cannot judge by the lowest score of a previous
  // request.
  globals(*this).board.lowscore = Fetched();
  lowRow = gsLowest_Score(game());
  alarm[0] = kLowestScoreWait;
}

void ScoreComparison::onWebResult(const WebResult& result) { gsLowest_Score_Result(globals(*this), result, lowRow); }

// The lowest score must be a number, or the comparison fails as if no reply
// had come. A player's best that is no number (never fetched, timed out) does not
// keep a score off the board.
void ScoreComparison::onAlarm(int n) {
  if (n != 0) return;
  const GlobalState& g = globals(*this);
  const BoardSettings& settings = leaderboardController(*this).settings;
  const std::optional<long long> lowest = gsNumber(g.board.lowscore);
  if (!lowest) {
    game().gotoRoom(settings.noLowestRoom);
    return;
  }
  const double score = settings.score;
  const std::optional<long long> best = gsNumber(g.board.phighscore);
  // Ties pass both tests: with a best of 500, a score of 500 goes on and 499 does not. Multi mode
  // skips the player's own best.
  const bool beatenByBest = settings.mode != SubmissionMode::Multi && best && static_cast<double>(*best) > score;
  if (static_cast<double>(*lowest) > score || beatenByBest) {
    game().gotoRoom(settings.notGoodEnoughRoom);
    return;
  }
  game().create<ScoreSubmitter>(x, y);
}

void ScoreSubmitter::onCreate() {
  game().destroyAll<ScoreComparison>();
  const LeaderboardController& controller = leaderboardController(*this);
  if (globals(*this).board.uname == controller.settings.unnamed) {
    sub = game().dialogs().inputAsync(controller.texts.namePrompt, controller.texts.nameSuggestion);
    return;
  }
  submit();
}

void ScoreSubmitter::onDialogResult(const DialogResult& result) {
  if (!sub || result.id != *sub) return;
  sub.reset();
  if (result.status != 1 || result.text.empty()) return;
  const std::string name = wire::boardName(result.text);
  globals(*this).board.uname = name;
  gamesync::writeName(game().files(), leaderboardController(*this).syncFile(), name);
  submit();
}

void ScoreSubmitter::submit() {
  const GlobalState& g = globals(*this);
  const BoardSettings& settings = leaderboardController(*this).settings;
  // Needed here too: a name already in the board state comes from onCreate without passing through
  // the dialog.
  const std::string name = wire::boardName(g.board.uname);
  const std::string score = wholeNumber(settings.score);
  const bool multi = settings.mode == SubmissionMode::Multi;
  // The controller is given the request id; the room change counts leaveFrames from the sending
  // and does not wait for the reply.
  leaderboardController(*this).submitted(multi ? gsInsert_Record_M(game(), name, score, g.board.uid)
                                      : gsInsert_Record_S(game(), name, score, g.board.uid));
  alarm[0] = settings.leaveFrames;
}

void ScoreSubmitter::onAlarm(int n) {
  if (n == 0) game().gotoRoom(leaderboardController(*this).settings.submittedRoom);
}

}  // namespace hog
