/*
 * Both inputs ask the game for the same room, so either leaves alike.
 */
#include "shell/HelpScreenExit.h"

#include "AssetNames.h"
#include "runtime/Game.h"

namespace hog {

void HelpScreenExit::onGlobalHold() { game().gotoRoom(rooms::Main_Screen); }

void HelpScreenExit::onBackKey() { game().gotoRoom(rooms::Main_Screen); }

}  // namespace hog
