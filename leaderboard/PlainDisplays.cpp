/*
 * Draws labelled single lines from the controller's settings and the globals, reading them anew at
 * each draw. Only the record count involves the server: ask() keeps the request id, the result
 * handler stores the count in the global, and until then the line shows what the global holds,
 * which is 0 after the controller's creation.
 */
#include "leaderboard/PlainDisplays.h"

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

// The font is passed as a member pointer, so the controller is looked up here and not by each
// caller.
void drawLine(const Instance& display, TextStyle BoardFonts::*font, const std::string& text) {
  display.game().draw().text(display.x, display.y, text, leaderboardController(display).fonts.*font);
}
}  // namespace

void FinalScoreDisplay::onDraw() {
  const LeaderboardController& controller = leaderboardController(*this);
  drawLine(*this, &BoardFonts::score, controller.texts.scoreLabel + wholeNumber(controller.settings.score));
}

void PlayerNameDisplay::onDraw() {
  if (globals(*this).edition.test == TestMode::On) drawLine(*this, &BoardFonts::playerName, leaderboardController(*this).texts.playerNameLabel + globals(*this).board.uname);
}

void PlayerIdDisplay::onDraw() {
  if (globals(*this).edition.test == TestMode::On)
    drawLine(*this, &BoardFonts::playerId, leaderboardController(*this).texts.playerIdLabel + std::to_string(globals(*this).board.uid));
}

void RecordCountDisplay::ask() { rowcount = gsGet_RowCount(game()); }

void RecordCountDisplay::onWebResult(const WebResult& result) {
  // The member rowcount is the request id, while the global of that name is the count. For another
  // request's result the function returns the stored count, so this assignment changes nothing.
  globals(*this).board.rowcount = gsGet_RowCount_Result(globals(*this), result, rowcount);
}

void RecordCountDisplay::onDraw() {
  drawLine(*this, &BoardFonts::rowCount, leaderboardController(*this).texts.rowCountLabel + wholeNumber(globals(*this).board.rowcount));
}

}  // namespace hog
