// The leaderboard table of the level map: asks for the top rows when it is
// made (once no score sent from its room awaits an answer), shows
// "Loading..." until 75 frames after the last web result, then draws the
// rows. From 60 frames after it was made on, a refresh removes it.
#pragma once

#include <string>
#include <vector>

#include "leaderboard/LeaderboardController.h"
#include "runtime/Game.h"

namespace hog {

class ScoreTable : public BoardReader {
 public:
  static constexpr std::string_view kKind = "objDrawScoreTable";
  int list = 0;                        // the id of the list request
  std::vector<std::string> name_list;  // name and score of each row, in rank order
  int dt = 0;                          // 0 while "Loading..." shows, 1 once the table is drawn
  int destroycheck = 0;                // 1 from 60 frames after create on

  void onCreate() override;
  void onAlarm(int n) override;
  void onStep() override;
  void onWebResult(const WebResult& result) override;
  void onDraw() override;

 private:
  void ask() override;
};

// Draws name_list as a table with its top-left corner at (x, y), laid out
// by the controller's TableLayout, in the style of its settings: 1 rows from
// the scroll position up to the row count, 2 ten coloured rows from the top,
// 3 rows on coloured boxes, 4 ten rows on a row background, 5 a window of
// rows that moves with scrolling. Any other style draws nothing.
void gsDrawTable(const Instance& caller, const std::vector<std::string>& name_list, double x, double y);

}  // namespace hog
