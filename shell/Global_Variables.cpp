#include "shell/Global_Variables.h"

#include "shell/GlobalState.h"
#include "shell/Permutation.h"
#include "shell/RunLayout.h"
#include "shell/SaveFile.h"

namespace hog {

namespace {

// The level HUD's positions, copied from the start-up room's templates.
void copyHudLayout(const Game& game, GlobalState& g) {
  const auto copy = [&](const char* kind, double& x, double& y) {
    if (const Instance* hud = game.first(kind)) {
      x = hud->x;
      y = hud->y;
    }
  };
  copy("Code_Hint", g.hintx, g.hinty);
  copy("Code_Exit", g.hog_exit_x, g.hog_exit_y);
  copy("Code_Outline_1", g.outlinex[1], g.outliney[1]);
  copy("Code_Outline_2", g.outlinex[2], g.outliney[2]);
  copy("Code_Outline_3", g.outlinex[3], g.outliney[3]);
  copy("Code_Outline_4", g.outlinex[4], g.outliney[4]);
  copy("Code_Timer", g.timerx, g.timery);
  copy("Code_Multiplier", g.multiplierx, g.multipliery);
  copy("Code_Score", g.scorex, g.scorey);
}

}  // namespace

void Global_Variables::onCreate() {
  GlobalState& g = globals(*this);
  game().random().randomize();
  copyHudLayout(game(), g);
  readSave(game().files(), g);
  g.start = 0;
  g.hintad = 0;
  g.hintadshown = 0;
  if (g.score == 0) {
    drawRunLayout(g, game().random());
  } else {
    // A run in progress goes on with its layout; a permutation the save
    // damaged could never be cleared, so that one alone is drawn anew.
    if (!isPermutation(g.random_number)) drawPermutation(g.random_number, game().random());
    if (!isPermutation(g.random_level)) drawPermutation(g.random_level, game().random());
  }
  alarm[0] = 1;
}

void Global_Variables::onAlarm(int n) {
  if (n == 0) game().gotoNextRoom();
}

}  // namespace hog
