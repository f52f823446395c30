// The best-score panel of the level map: settles the best score `credits`
// from the run's score when the level map opens and sends a new best to the
// leaderboard once the player has a name. A best whose submission got no
// answer, a 429 or a 5xx stays pending in "gameSync.ini" and is sent again
// at the next level map; one the server refuses for good (another 4xx) is
// dropped, with a line in the debug log.
#pragma once

#include <cstdint>

#include "leaderboard/GameSync.h"
#include "runtime/Game.h"

namespace hog {

class BestScorePanel : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Best_Score_LM";
  int inss = 0;  // the id of the submission sent
  gamesync::PendingScore sent;

  void onCreate() override;
  void onStep() override;
  void onWebResult(const WebResult& result) override;
  void onDraw() override;

 private:
  void submit(const std::string& name, std::int64_t score);
};

}  // namespace hog
