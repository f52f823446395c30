/*
 * Sets up the configuration and the player id that the leaderboard objects share, and holds their
 * reads back while scores sent from the room are unanswered. Objects reach the controller through
 * leaderboardController(), whose first call may create it and so run onCreate.
 */
#include "leaderboard/LeaderboardController.h"

#include "SpriteNames.h"
#include "leaderboard/GameSync.h"
#include "leaderboard/Protocol.h"
#include "shell/GlobalState.h"

namespace hog {

void LeaderboardController::onCreate() {
  GlobalState& g = globals(*this);
  g.board.rowcount = 0;
  g.board.listc = g.board.listd = g.board.liste = 0;

  settings = BoardSettings();
  layout = TableLayout();
  texts = BoardTexts();
  fonts = BoardFonts();
  fonts.playerName.font = game().draw().addSpriteFont(sprites::spr_glyphs, 32, 2);

  Files& files = game().files();
  const long long factor = game().settings().idFactor;
  // A new id is drawn only when there is no file. A file with an unusable id gives 0 and is not
  // rewritten.
  if (files.storageExists(syncFile())) {
    g.board.uid = gamesync::readUid(files, syncFile(), factor);
  } else {
    g.board.uid = gsCreate_ID(game().random(), factor);
    gamesync::writeUid(files, syncFile(), g.board.uid);
  }
}

// Success and failure both end the wait, and an id that is not in the set erases nothing.
void LeaderboardController::onWebResult(const WebResult& result) { submissions_.erase(result.id); }

void BoardReader::askWhenReady() {
  if (asked_ || leaderboardController(*this).submissionPending()) return;
  asked_ = true;
  ask();
}

LeaderboardController& leaderboardController(const Instance& inst) {
  if (auto* controller = inst.game().first<LeaderboardController>()) return *controller;
  return *inst.game().create<LeaderboardController>(0, 0);
}

}  // namespace hog
