/*
 * The picture is held from creation to the room's end, and creation also starts the room's music.
 */
#include "shell/ScreenBackground.h"

#include "runtime/Game.h"
#include "shell/Music.h"

namespace hog {

ScreenBackground::ScreenBackground(std::string file, bool flushCache) : file_(std::move(file)), flushCache_(flushCache) {
  depth = 1000;
  still = true;
}

void ScreenBackground::onCreate() {
  if (flushCache_) game().draw().flushTextureCache();
  x = 0;
  y = 0;
  // file_ is first read here, so a subclass can still change it before calling this onCreate.
  backdrop_.load(game().draw(), file_);
  playRoomMusic(*this);
}

void ScreenBackground::onDraw() { backdrop_.draw(game().draw()); }

void ScreenBackground::onRoomEnd() { backdrop_.free(game().draw()); }

}  // namespace hog
