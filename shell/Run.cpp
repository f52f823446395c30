#include "shell/Run.h"

#include "shell/RunLayout.h"

namespace hog {

void startNewRun(GlobalState& g, Random& random) {
  g.level = 1;
  g.score = 0;
  g.multiplier = 1;
  drawRunLayout(g, random);
}

void enterLevelRoom(Game& game, const GlobalState& g) {
  if (const auto room = roomForLevel(g)) game.gotoRoom(*room);
}

}  // namespace hog
