/*
 * Draws single lines made of a Lang label and a value read afresh at each draw, so a change shows
 * at the next one. Only the row count involves a request: ask keeps its id, and onWebResult
 * matches the reply against it.
 */
#include "leaderboard/PlainDisplays.h"

#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "leaderboard/objGsController.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

void drawLine(const Instance& display, int fontRow, const std::string& text) {
  display.game().draw().text(display.x, display.y, text, gsController(display).fontRow(fontRow));
}
}  // namespace

void objDrawScore::onDraw() {
  const objGsController& controller = gsController(*this);
  drawLine(*this, 7, controller.Lang.text(11) + wholeNumber(controller.settings.number(11)));
}

void objDrawUsername::onDraw() {
  if (globals(*this).edition.test == TestMode::On) drawLine(*this, 3, gsController(*this).Lang.text(9) + globals(*this).board.uname);
}

void objDraw_ID::onDraw() {
  if (globals(*this).edition.test == TestMode::On)
    drawLine(*this, 2, gsController(*this).Lang.text(1) + std::to_string(globals(*this).board.uid));
}

void objRowCount::ask() { rowcount = gsGet_RowCount(game()); }

void objRowCount::onWebResult(const WebResult& result) {
  // For a reply to another request the function returns the present count, so this assignment then
  // changes nothing.
  globals(*this).board.rowcount = gsGet_RowCount_Result(globals(*this), result, rowcount);
}

void objRowCount::onDraw() {
  drawLine(*this, 1, gsController(*this).Lang.text(0) + wholeNumber(globals(*this).board.rowcount));
}

}  // namespace hog
