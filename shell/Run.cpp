/*
 * Resets the run's counters before redrawing its layout, and turns the current level into a room
 * change.
 */
#include "shell/Run.h"

#include "shell/RunLayout.h"

namespace hog {

void startNewRun(GlobalState& g, Random& random) {
  g.run.level = 1;
  g.run.score = 0;
  g.run.multiplier = 1;
  drawRunLayout(g, random);
}

void enterLevelRoom(Game& game, const GlobalState& g) {
  if (const auto room = roomForLevel(g)) game.gotoRoom(*room);
}

}  // namespace hog
