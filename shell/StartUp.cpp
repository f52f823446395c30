#include "shell/StartUp.h"

#include "shell/GlobalState.h"
#include "shell/HudLayout.h"
#include "shell/Permutation.h"
#include "shell/RunLayout.h"
#include "shell/SaveFile.h"

namespace hog {

namespace {

// The level HUD's positions, copied from the start-up room's templates.
void copyHudLayout(const Game& game, GlobalState& g) {
  hud::forEachPart(g, [&](std::string_view kind, double& x, double& y) {
    if (const Instance* part = game.first(kind)) {
      x = part->x;
      y = part->y;
    }
  });
}

}  // namespace

void StartUp::onCreate() {
  GlobalState& g = globals(*this);
  game().random().randomize();
  copyHudLayout(game(), g);
  readSave(game().files(), g);
  g.scene.closeGate();
  g.ads.forgetHintAd();
  if (g.run.score == 0) {
    drawRunLayout(g, game().random());
  } else {
    // A run in progress goes on with its layout; a permutation the save
    // damaged could never be cleared, so that one alone is drawn anew.
    if (!isPermutation(g.run.random_number)) drawPermutation(g.run.random_number, game().random());
    if (!isPermutation(g.run.random_level)) drawPermutation(g.run.random_level, game().random());
  }
  alarm[0] = 1;
}

void StartUp::onAlarm(int n) {
  if (n == 0) game().gotoNextRoom();
}

}  // namespace hog
