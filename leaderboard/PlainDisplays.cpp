#include "leaderboard/PlainDisplays.h"

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

void drawLine(const Instance& display, int fontRow, const std::string& text) {
  display.game().draw().text(display.x, display.y, text, leaderboardController(display).fontRow(fontRow));
}
}  // namespace

void FinalScoreDisplay::onDraw() {
  const LeaderboardController& controller = leaderboardController(*this);
  drawLine(*this, 7, controller.Lang.text(11) + wholeNumber(controller.settings.number(11)));
}

void PlayerNameDisplay::onDraw() {
  if (globals(*this).edition.test == TestMode::On) drawLine(*this, 3, leaderboardController(*this).Lang.text(9) + globals(*this).board.uname);
}

void PlayerIdDisplay::onDraw() {
  if (globals(*this).edition.test == TestMode::On)
    drawLine(*this, 2, leaderboardController(*this).Lang.text(1) + std::to_string(globals(*this).board.uid));
}

void RecordCountDisplay::ask() { rowcount = gsGet_RowCount(game()); }

void RecordCountDisplay::onWebResult(const WebResult& result) {
  globals(*this).board.rowcount = gsGet_RowCount_Result(globals(*this), result, rowcount);
}

void RecordCountDisplay::onDraw() {
  drawLine(*this, 1, leaderboardController(*this).Lang.text(0) + wholeNumber(globals(*this).board.rowcount));
}

}  // namespace hog
