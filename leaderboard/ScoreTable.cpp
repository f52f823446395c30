#include "leaderboard/ScoreTable.h"

#include <algorithm>

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/Protocol.h"
#include "leaderboard/Texts.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

constexpr int kFirstDrawAlarm = 0, kDestroyCheckAlarm = 10;
constexpr int kDestroyCheckDelay = 60;  // frames before a refresh can remove the table
constexpr double kLoadingDx = 100, kLoadingDy = 175;
// The score column: from the table's score offset, kScoreColumn pixels wide,
// the scores right-aligned at its end; a longer score reaches left into the
// room of the names, up to kLongestScore pixels (seven digits take about 126
// in the HUD font); a score longer still is drawn smaller to fit, with every
// digit. A text that is no number is cut instead.
constexpr double kScoreColumn = 80, kLongestScore = 140;
constexpr double kColumnGap = 10;  // at least from a name to its score

// One drawing of a table: the list, the layout and where the rows go.
class TableDrawing {
 public:
  TableDrawing(const Instance& caller, const std::vector<std::string>& list, double x, double y)
      : draw_(caller.game().draw()), layout_(leaderboardController(caller).layout), list_(list), x_(x), y_(y) {}

  // The entry at a list position; empty beyond the list.
  std::string entry(int p) const { return p >= 0 && p < static_cast<int>(list_.size()) ? list_[p] : std::string(); }
  double rowY(int row) const { return y_ + layout_.rowHeight * (row + 1); }  // row 0 stands one row below y

  // Number, name and score of one row. The numbers stand right-aligned in
  // their own column, which ends where the names begin; with digit alignment
  // they are shifted by the table's fixed amounts instead, and three- and
  // four-digit numbers take one and two more spaces behind their point when
  // wideSuffix. The name is cut to the room its score leaves.
  void row(int number, double ry, const std::string& name, const std::string& score, const TextStyle& style,
           bool wideSuffix) const {
    double nameX = x_;
    if (layout_.rowNumbers) {
      const std::string digits = std::to_string(number);
      nameX = x_ + layout_.numberedNameX;
      if (layout_.digitAlignment) {
        const int n = static_cast<int>(digits.size());
        const double shift = layout_.shiftFor(n);
        const std::size_t spaces = wideSuffix && n >= 3 ? (n >= 4 ? 2 : 1) : 0;
        draw_.text(x_ - shift, ry, digits + ". " + std::string(spaces, ' '), style);
      } else {
        const std::string text = digits + ". ";
        draw_.text(nameX - draw_.textWidth(style.font, text), ry, text, style);
      }
    }
    const bool digits = !score.empty() && score.find_first_not_of("0123456789") == std::string::npos;
    const std::string shownScore = digits ? score : fitWidth(draw_, style.font, score, kLongestScore);
    const double scoreWidth = std::min(draw_.textWidth(style.font, shownScore), kLongestScore);
    const double scoreLeft = x_ + layout_.scoreX + kScoreColumn - scoreWidth;
    draw_.text(nameX, ry, fitWidth(draw_, style.font, name, scoreLeft - kColumnGap - nameX), style);
    drawFitted(draw_, scoreLeft, ry, shownScore, style, kLongestScore);
  }

  // Rows from list position `from` while below `end` and in the list.
  void scrolled(int from, int end, int firstNumber) const {
    const TextStyle style = hudText(kWhite);
    const int size = static_cast<int>(list_.size());
    for (int p = from, r = 0; p < end && p < size; p += 2, ++r)
      row(firstNumber + r + 1, rowY(r), entry(p), entry(p + 1), style, true);
  }

  // The first `rows` row places from the top, whatever the scroll position.
  void coloured(int rows, int firstNumber) const {
    TextStyle style = hudText(kWhite);
    for (int r = 0; r < rows; ++r) {
      style.color = layout_.rowColour(r);
      row(firstNumber + r + 1, rowY(r), entry(2 * r), entry(2 * r + 1), style, false);
    }
  }

  void onBackground(int rows, int firstNumber) const {
    const TextStyle style = hudText(kWhite);
    for (int r = 0; r < rows; ++r) {
      draw_.sprite(sprites::sprTableBack, 0, x_ + layout_.backgroundX, rowY(r) + layout_.backgroundY);
      row(firstNumber + r + 1, rowY(r), entry(2 * r), entry(2 * r + 1), style, false);
    }
  }

  // Names from the scroll position, scores from the top, each on a box in
  // the colour of its list place; texts in the outline colour.
  void boxed(int from, int end, int firstNumber) const {
    TextStyle style = hudText(layout_.nameOutline);
    for (int p = from, r = 0; p < end; p += 2, ++r) {
      const double ry = rowY(r);
      const Color colour = layout_.rowColour(p / 2);
      box(x_, ry, layout_.nameBox, colour, layout_.nameBoxOutlineOnly, layout_.nameBoxOutlined, layout_.nameOutline);
      if (layout_.scoreBoxes)
        box(x_ + layout_.scoreX, ry, layout_.scoreBox, colour, layout_.scoreBoxOutlineOnly, layout_.scoreBoxOutlined,
            layout_.scoreOutline);
      row(firstNumber + r + 1, ry, entry(p), entry(2 * r + 1), style, false);
    }
  }

 private:
  // A box at these offsets from (bx, by), with an extra outline when asked.
  void box(double bx, double by, const BoxOffsets& at, Color colour, bool outlineOnly, bool extraOutline,
           Color outline) const {
    const double x1 = bx + at.left, y1 = by + at.top;
    const double x2 = bx + at.right, y2 = by + at.bottom;
    draw_.rect(x1, y1, x2, y2, colour, outlineOnly);
    if (extraOutline) draw_.rect(x1, y1, x2, y2, outline, true);
  }

  Draw& draw_;
  const TableLayout& layout_;
  const std::vector<std::string>& list_;
  double x_, y_;
};

}  // namespace

void gsDrawTable(const Instance& caller, const std::vector<std::string>& name_list, double x, double y) {
  const LeaderboardController& controller = leaderboardController(caller);
  const int style = controller.settings.tableStyle;
  if (style < 1 || style > 5) return;
  GlobalState& g = globals(caller);
  const int rows = controller.settings.rows;
  g.board.liste = static_cast<int>(name_list.size());
  const TableDrawing table(caller, name_list, x, y);
  switch (style) {
    case 1: table.scrolled(g.board.listc, 2 * rows, g.board.listd); break;
    case 2: table.coloured(rows, g.board.listd); break;
    case 3: table.boxed(g.board.listc, 2 * rows, g.board.listd); break;
    case 4: table.onBackground(rows, g.board.listd); break;
    case 5: table.scrolled(g.board.listc, controller.layout.windowEnd, g.board.listd); break;
  }
}

void ScoreTable::onCreate() {
  GlobalState& g = globals(*this);
  g.board.leaderboard_x = x;
  g.board.leaderboard_y = y;
  dt = 0;
  destroycheck = 0;
  alarm[kDestroyCheckAlarm] = kDestroyCheckDelay;
  askWhenReady();
}

void ScoreTable::ask() { list = gsGet_List(game(), leaderboardController(*this).settings.rows); }

void ScoreTable::onAlarm(int n) {
  if (n == kDestroyCheckAlarm) destroycheck = 1;
  if (n == kFirstDrawAlarm) dt = 1;
}

void ScoreTable::onStep() {
  askWhenReady();
  if (destroycheck == 1 && globals(*this).board.refresh) destroy();
}

// Every web result, whichever request it answers, puts the first drawing
// off: the table shows 75 frames after the last one.
void ScoreTable::onWebResult(const WebResult& result) {
  gsGet_List_Result(result, list, name_list);
  alarm[kFirstDrawAlarm] = leaderboardController(*this).settings.firstDrawFrames;
}

void ScoreTable::onDraw() {
  if (dt == 0) {
    game().draw().text(x + kLoadingDx, y + kLoadingDy, "Loading...", hudText(kWhite));
    return;
  }
  gsDrawTable(*this, name_list, x, y);
}

}  // namespace hog
