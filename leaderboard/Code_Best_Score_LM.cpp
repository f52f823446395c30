/*
 * Keeps the shared best score up to date when created and submits it, or resubmits a score still
 * pending in the sync file. The pending entry is the link between visits: submit writes it, and
 * onWebResult removes it only on a final fate. The panel destroys itself when the board's refresh
 * flag is up.
 */
#include "leaderboard/Code_Best_Score_LM.h"

#include "leaderboard/GameSync.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "leaderboard/objGsController.h"
#include "leaderboard/objPlayerName.h"
#include "rules/PlayerName.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"
#include "shell/Level_Map_Texts.h"

namespace hog {

void Code_Best_Score_LM::onCreate() {
  GlobalState& g = globals(*this);
  g.board.bestscore_x = x;
  g.board.bestscore_y = y;
  const bool newBest = g.run.score > g.board.credits;
  if (newBest) g.board.credits = g.run.score;
  // Without a name a new best is stored in credits but not submitted; the branch below may still
  // send an earlier pending score.
  if (newBest && g.board.uname != kNoName) {
    submit(g.board.uname, g.run.score);
  } else if (const auto pending = gamesync::readPending(game().files(), gsController(*this).syncFile())) {
    submit(pending->name, pending->score);
  }
}

// Always single-record: the best score replaces the player's record, under
// the name as the board takes it.
void Code_Best_Score_LM::submit(const std::string& name, std::int64_t score) {
  // The converted name is kept in sent, so the file, the request and the log line all carry the
  // same one.
  sent = {wire::boardName(name), score};
  gamesync::writePending(game().files(), gsController(*this).syncFile(), sent);
  inss = gsInsert_Record_S(game(), sent.name, std::to_string(score), globals(*this).board.uid);
  gsController(*this).submitted(inss);
}

void Code_Best_Score_LM::onStep() {
  if (globals(*this).board.refresh) destroy();
}

void Code_Best_Score_LM::onWebResult(const WebResult& result) {
  const SubmissionFate fate = gsInsert_Record_S_Result(result, inss);
  if (fate == SubmissionFate::refused)
    game().log().line("leaderboard: the best score " + std::to_string(sent.score) + " of \"" + sent.name +
                      "\" is refused for good (HTTP " + std::to_string(result.httpStatus) + ": " +
                      firstCharacters(result.text, 200) + "); it is no longer sent");
  // Any other fate leaves the entry on disk for a later try.
  if (fate == SubmissionFate::taken || fate == SubmissionFate::refused)
    gamesync::clearPending(game().files(), gsController(*this).syncFile());
}

void Code_Best_Score_LM::onDraw() {
  drawFitted(game().draw(), x, y, std::to_string(globals(*this).board.credits), hudText(kWhite), kLevelMapValueWidth);
}

}  // namespace hog
