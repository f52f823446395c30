/*
 * Raises the stored best to the run's score on creation, then sends that score or, failing that,
 * one left pending on disk. Each submission is saved before it is sent and cleared once the reply
 * settles it, so an unsettled one is found again by the next panel. Drawing reads the shared best,
 * not the score sent.
 */
#include "leaderboard/BestScorePanel.h"

#include "leaderboard/GameSync.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "rules/PlayerName.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"
#include "shell/LevelMapTexts.h"

namespace hog {

void BestScorePanel::onCreate() {
  GlobalState& g = globals(*this);
  g.board.bestscore_x = x;
  g.board.bestscore_y = y;
  // A tie is no new best: with credits 500, a run of 500 sends only what is pending. A new best
  // without a name also falls through to the pending one.
  const bool newBest = g.run.score > g.board.credits;
  if (newBest) g.board.credits = g.run.score;
  if (newBest && g.board.uname != kNoName) {
    submit(g.board.uname, g.run.score);
  } else if (const auto pending = gamesync::readPending(game().files(), leaderboardController(*this).syncFile())) {
    submit(pending->name, pending->score);
  }
}

// Always single-record: the best score replaces the player's record, under
// the name as the board takes it.
void BestScorePanel::submit(const std::string& name, std::int64_t score) {
  sent = {wire::boardName(name), score};
  // Saved before the request goes out, so that closing the game before the reply does not lose the
  // score.
  gamesync::writePending(game().files(), leaderboardController(*this).syncFile(), sent);
  inss = gsInsert_Record_S(game(), sent.name, std::to_string(score), globals(*this).board.uid);
  leaderboardController(*this).submitted(inss);
}

void BestScorePanel::onStep() {
  if (globals(*this).board.refresh) destroy();
}

void BestScorePanel::onWebResult(const WebResult& result) {
  const SubmissionFate fate = gsInsert_Record_S_Result(result, inss);
  if (fate == SubmissionFate::refused)
    game().log().line("leaderboard: the best score " + std::to_string(sent.score) + " of \"" + sent.name +
                      "\" is refused for good (HTTP " + std::to_string(result.httpStatus) + ": " +
                      firstCharacters(result.text, 200) + "); it is no longer sent");
  if (fate == SubmissionFate::taken || fate == SubmissionFate::refused)
    gamesync::clearPending(game().files(), leaderboardController(*this).syncFile());
}

void BestScorePanel::onDraw() {
  drawFitted(game().draw(), x, y, std::to_string(globals(*this).board.credits), hudText(kWhite), kLevelMapValueWidth);
}

}  // namespace hog
