#include "shell/Screen_BG.h"

#include "runtime/Game.h"
#include "shell/GlobalState.h"
#include "shell/Music.h"

namespace hog {

namespace {
constexpr const char* kClearPicture = "Level_Map_Clear.jpg";
constexpr const char* kFailPicture = "Level_Map_Fail.jpg";
}  // namespace

Screen_BG::Screen_BG(std::string file, bool flushCache) : file_(std::move(file)), flushCache_(flushCache) {
  depth = 1000;
  still = true;
}

void Screen_BG::onCreate() {
  if (flushCache_) game().draw().flushTextureCache();
  x = 0;
  y = 0;
  backdrop_.load(game().draw(), file_);
  playRoomMusic(*this);
}

void Screen_BG::onDraw() { backdrop_.draw(game().draw()); }

void Screen_BG::onRoomEnd() { backdrop_.free(game().draw()); }

Level_Map_BG::Level_Map_BG() : Screen_BG(kClearPicture, true) {}

void Level_Map_BG::onCreate() {
  const GlobalState& g = globals(*this);
  const Files& files = game().files();
  if (g.scene.levelclear == LevelClear::Yes && files.assetExists(kClearPicture))
    file_ = kClearPicture;
  else if (g.scene.gameover && files.assetExists(kFailPicture))
    file_ = kFailPicture;
  else
    file_ = kClearPicture;
  Screen_BG::onCreate();
}

}  // namespace hog
