// The background music: the tune the current room's definition names, heard
// only while sound is on. The room's background object asks for it when the
// room opens (a tune that plays already plays on), the sound control when it
// is switched; a level's end notice ends it for its jingle.
#pragma once

#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

inline void playRoomMusic(const Instance& setUp) {
  Game& game = setUp.game();
  game.sound().music(globals(setUp).options.soundOn() ? game.roomMusic() : "");
}

}  // namespace hog
