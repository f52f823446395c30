#include "level/SceneBackground.h"

#include "level/HudFrame.h"
#include "level/LevelController.h"
#include "rules/SceneRooms.h"
#include "shell/GlobalState.h"
#include "shell/HudLayout.h"
#include "shell/Music.h"

namespace hog {

SceneBackground::SceneBackground(int room) : room_(room) {
  depth = 1000;
  still = true;  // the scene picture: kept as a layer while the camera stands
}

void SceneBackground::onCreate() {
  game().create<LevelController>(0, 0);
  x = 0;
  y = 0;
  bg_.load(game().draw(), rules::scenePicture(room_));
  playRoomMusic(*this);
  game().create<HudFrame>(0, 0);
  placeHud();
  click = 0;
}

// The level HUD stands where the start-up room's templates stood: an
// instance already in the room is moved there, otherwise one is made.
void SceneBackground::placeHud() {
  hud::forEachPart(globals(*this), [&](std::string_view kind, double x, double y) {
    const auto present = game().all(kind);
    if (present.empty()) game().create(kind, x, y);
    for (Instance* inst : present) {
      inst->x = x;
      inst->y = y;
    }
  });
}

void SceneBackground::onGlobalPress() { click = 1; }

void SceneBackground::onStep() {
  // hog1 becomes 1 at the first press after all four listed objects are found.
  const LevelController* manager = levelController(game());
  if (click == 1 && manager) globals(*this).run.reachProgress(1 - manager->find);
  click = 0;
}

void SceneBackground::onDraw() { bg_.draw(game().draw()); }

void SceneBackground::onRoomEnd() { bg_.free(game().draw()); }

}  // namespace hog
