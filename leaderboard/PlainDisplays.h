// One-line displays of values the game already has: the end-of-game score,
// and in the test build (`test` 1) the player's name and id; and the number
// of records on the board, asked for when the display is made (once no score
// sent from its room awaits an answer).
#pragma once

#include "leaderboard/LeaderboardController.h"
#include "runtime/Game.h"

namespace hog {

class FinalScoreDisplay : public Instance {
 public:
  static constexpr std::string_view kKind = "objDrawScore";
  void onDraw() override;
};

class PlayerNameDisplay : public Instance {
 public:
  static constexpr std::string_view kKind = "objDrawUsername";
  void onDraw() override;
};

class PlayerIdDisplay : public Instance {
 public:
  static constexpr std::string_view kKind = "objDraw_ID";
  void onDraw() override;
};

class RecordCountDisplay : public BoardReader {
 public:
  static constexpr std::string_view kKind = "objRowCount";
  int rowcount = 0;  // the id of the row-count request

  void onCreate() override { askWhenReady(); }
  void onStep() override { askWhenReady(); }
  void onWebResult(const WebResult& result) override;
  void onDraw() override;

 private:
  void ask() override;
};

}  // namespace hog
