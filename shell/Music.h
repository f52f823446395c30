// The background music: the tune the current room's definition names, and
// the ambience under it, heard only while sound is on. The room's background
// object asks for them when the room opens (a tune that plays already plays
// on), the sound control when it is switched; a level's end notice ends the
// tune for its jingle, the room's ambience playing on.
#pragma once

#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

inline void playRoomMusic(const Instance& setUp) {
  Game& game = setUp.game();
  const bool on = globals(setUp).options.soundOn();
  game.sound().music(on ? game.roomMusic() : "");
  game.sound().ambience(on ? game.roomAmbience() : "");
}

}  // namespace hog
