#include "level/LevelController.h"

#include "level/EndNotice.h"
#include "level/FindLock.h"
#include "level/Marks.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kArmAlarm = 0;
constexpr int kGateAlarm = 5;
constexpr int kCheckAlarm = 10;
constexpr int kGateDelay = 5;    // frames from the controller's creation to the start gate
constexpr int kArmDelay = 15;    // frames from its first step until wrong taps count
constexpr int kCheckDelay = 5;   // frames from a press to its wrong-tap check
constexpr double kPlayTop = 100, kPlayBottom = 533;  // wrong taps count strictly between these room heights
}  // namespace

LevelController* levelController(const Game& game) { return game.first<LevelController>(); }

void LevelController::onCreate() {
  GlobalState& g = globals(*this);
  g.scene.start = false;
  g.scene.gameover = false;
  g.scene.levelclear = LevelClear::No;
  stop = 0;
  find = 4;
  oldfind = 4;
  game().create<FindLock>(1, 1);
  ready = 1;
  go = 0;
  alarm[kGateAlarm] = kGateDelay;
}

void LevelController::onAlarm(int n) {
  if (n == kGateAlarm) openGate();
  if (n == kArmAlarm) go = 1;
  if (n == kCheckAlarm) checkWrongTap();
}

void LevelController::openGate() {
  const int live = game().instanceCount();
  if (live == kGateCount || (live == kGateCountWithLogo && game().exists(kStudioLogoKind)))
    globals(*this).scene.start = true;
}

void LevelController::onGlobalPress() {
  if (game().secondTouchHeld()) return;
  if (go == 1 && alarm[kCheckAlarm] <= 0) alarm[kCheckAlarm] = kCheckDelay;
}

void LevelController::checkWrongTap() {
  if (game().secondTouchHeld()) return;  // a pinch: the check is dropped, oldfind stays
  const GlobalState& g = globals(*this);
  // An object found in the last frame lowers find only when its own alarm
  // removes it, which may come after this check in the same frame; while it
  // holds the lock it counts as found already.
  const auto* lock = game().first<FindLock>();
  const int left = find - (lock && lock->animationplaying == 1 ? 1 : 0);
  const double px = game().pointerX(), py = game().pointerY();
  const bool wrong = py > kPlayTop && py < kPlayBottom && oldfind == left && g.scene.playing();
  if (wrong) game().create<WrongTapMark>(px, py);
  oldfind = left;
}

void LevelController::onStep() {
  if (ready == 1) {
    alarm[kArmAlarm] = kArmDelay;
    ready = 2;
  }
  detectEnd();
}

void LevelController::detectEnd() {
  GlobalState& g = globals(*this);
  if (stop != 0 || g.scene.levelclear != LevelClear::No) return;
  // The last find and the time-out in one frame: the player did find all
  // four, so the clear wins over the failure.
  if (find == 0) {
    g.scene.gameover = false;
    g.scene.levelclear = LevelClear::Yes;  // before the notice: removing the countdown pays the bonus only then
    stop = 1;
    game().create<LevelClearNotice>(480, 320);
  } else if (g.scene.gameover) {
    stop = 1;
    game().create<GameOverNotice>(480, 320);
  }
}

}  // namespace hog
