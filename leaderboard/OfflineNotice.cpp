/*
 * Destroys the ScoreComparison objects once, at creation, and from then on only draws the
 * controller's offline text.
 */
#include "leaderboard/OfflineNotice.h"

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/ScoreSubmission.h"

namespace hog {

void OfflineNotice::onCreate() { game().destroyAll<ScoreComparison>(); }

void OfflineNotice::onDraw() {
  const LeaderboardController& controller = leaderboardController(*this);
  game().draw().text(x, y, controller.texts.offline, controller.fonts.plain);
}

}  // namespace hog
