#include "leaderboard/OfflineNotice.h"

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/ScoreSubmission.h"

namespace hog {

void OfflineNotice::onCreate() { game().destroyAll<ScoreComparison>(); }

void OfflineNotice::onDraw() {
  const LeaderboardController& controller = leaderboardController(*this);
  game().draw().text(x, y, controller.Lang.text({15, 0}), controller.fontRow(0));
}

}  // namespace hog
