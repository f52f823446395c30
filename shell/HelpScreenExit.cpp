#include "shell/HelpScreenExit.h"

#include "runtime/Game.h"

namespace hog {

void HelpScreenExit::onGlobalHold() { game().gotoRoom("Main_Screen"); }

void HelpScreenExit::onBackKey() { game().gotoRoom("Main_Screen"); }

}  // namespace hog
