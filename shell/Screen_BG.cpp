/*
 * Loads one picture when the object is created, draws it each frame and frees it at the room's
 * end. The level map's choice depends on the clear and game-over flags as they stand when it is
 * asked for.
 */
#include "shell/Screen_BG.h"

#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr const char* kClearPicture = "Level_Map_Clear.jpg";
constexpr const char* kFailPicture = "Level_Map_Fail.jpg";
}  // namespace

Screen_BG::Screen_BG(std::string file, bool flushCache) : file_(std::move(file)), flushCache_(flushCache) {
  depth = 1000;
}

void Screen_BG::onCreate() {
  if (flushCache_) game().draw().flushTextureCache();
  x = 0;
  y = 0;
  backdrop_.load(game().draw(), pictureFile());
}

void Screen_BG::onDraw() { backdrop_.draw(game().draw()); }

void Screen_BG::onRoomEnd() { backdrop_.free(game().draw()); }

Level_Map_BG::Level_Map_BG() : Screen_BG(kClearPicture, true) {}

std::string Level_Map_BG::pictureFile() const {
  const GlobalState& g = globals(*this);
  const Files& files = game().files();
  // A clear is tested before a game over, so it wins when both flags are 1. If the fail picture is
  // absent, the clear one is named instead.
  if (g.levelclear == 1 && files.assetExists(kClearPicture)) return kClearPicture;
  if (g.gameover == 1 && files.assetExists(kFailPicture)) return kFailPicture;
  return kClearPicture;
}

}  // namespace hog
