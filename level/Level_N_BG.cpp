#include "level/Level_N_BG.h"

#include "level/HOG_Manager.h"
#include "shell/GlobalState.h"

namespace hog {

Level_N_BG::Level_N_BG(int room) : room_(room) { depth = 1000; }

void Level_N_BG::onCreate() {
  game().create("HOG_Manager", 0, 0);
  x = 0;
  y = 0;
  bg_.load(game().draw(), "Level_" + std::to_string(room_) + "_BG.jpg");
  game().create("Code_Layout", 0, 0);
  placeHud();
  click = 0;
}

// The level HUD stands where the start-up room's templates stood: an
// instance already in the room is moved there, otherwise one is made.
void Level_N_BG::placeHud() {
  GlobalState& g = globals(*this);
  const struct {
    const char* kind;
    double x, y;
  } hud[] = {
      {"Code_Exit", g.hog_exit_x, g.hog_exit_y},
      {"Code_Hint", g.hintx, g.hinty},
      {"Code_Outline_1", g.outlinex[1], g.outliney[1]},
      {"Code_Outline_2", g.outlinex[2], g.outliney[2]},
      {"Code_Outline_3", g.outlinex[3], g.outliney[3]},
      {"Code_Outline_4", g.outlinex[4], g.outliney[4]},
      {"Code_Timer", g.timerx, g.timery},
      {"Code_Multiplier", g.multiplierx, g.multipliery},
      {"Code_Score", g.scorex, g.scorey},
  };
  for (const auto& item : hud) {
    const auto present = game().all(item.kind);
    if (present.empty()) game().create(item.kind, item.x, item.y);
    for (Instance* inst : present) {
      inst->x = item.x;
      inst->y = item.y;
    }
  }
}

void Level_N_BG::onGlobalPress() { click = 1; }

void Level_N_BG::onStep() {
  // hog1 becomes 1 at the first press after all four listed objects are found.
  const HOG_Manager* manager = levelManager(game());
  if (click == 1 && manager) {
    int& hog1 = globals(*this).hog1;
    if (hog1 < 1 - manager->find) hog1 = 1 - manager->find;
  }
  click = 0;
}

void Level_N_BG::onDraw() { bg_.draw(game().draw()); }

void Level_N_BG::onRoomEnd() { bg_.free(game().draw()); }

}  // namespace hog
