#include "shell/Mouse_Clicked_Exit.h"

#include "runtime/Game.h"

namespace hog {

void Mouse_Clicked_Exit::onGlobalHold() { game().gotoRoom("Main_Screen"); }

void Mouse_Clicked_Exit::onBackKey() { game().gotoRoom("Main_Screen"); }

}  // namespace hog
