/*
 * Carries a hidden object from tap to removal. A tap takes the shared FindLock, adds points, flags
 * the list entry and sets a one-frame alarm. That alarm frees the lock and destroys the object,
 * whose destruction lowers the controller's find count.
 */
#include "level/HiddenObject.h"

#include "level/FindListEntry.h"
#include "level/FindLock.h"
#include "level/LevelController.h"
#include "level/Marks.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr int kRemoveAlarm = 0;
constexpr int kRedAlarm = 5;
constexpr int kPlainAlarm = 6;
constexpr int kBlinkFrames = 15;
constexpr double kHintScale = 1.5;
}  // namespace

HiddenObject::HiddenObject(int n) : n_(n) {
  depth = 100;
  still = true;  // drawn with the HUD frame above as one layer until the object changes or is found
}

void HiddenObject::onCreate() {
  L = 0;
  HintUsed = 0;
}

bool HiddenObject::tapped() const {
  const Game& gm = game();
  return gm.input().touch[0].pressed && globals(*this).scene.start &&
         gm.hit(kind(), gm.pointerX(), gm.pointerY()) && L == 1;
}

void HiddenObject::onStep() {
  if (tapped()) {
    auto* lock = game().first<FindLock>();
    // When two enabled objects overlap under a tap, the first to step takes the lock and the other
    // is passed over.
    if (lock && lock->animationplaying == 0) {
      lock->animationplaying = 1;
      found();
    }
  }
  if (HintUsed == 1) {
    if (alarm[kRedAlarm] <= 0) alarm[kRedAlarm] = kBlinkFrames;
    xscale = yscale = kHintScale;
    angle = 0;
  }
}

void HiddenObject::found() {
  globals(*this).run.addPoints(rules::kFindPoints);
  // With L at 0 the object can't be tapped again while it waits for its removal alarm.
  L = 0;
  for (Instance* inst : game().all(FindListEntry::kindOf(n_)))
    if (auto* entry = dynamic_cast<FindListEntry*>(inst)) entry->L_Dead = 1;
  game().create<FindMark>(game().pointerX(), game().pointerY());
  alarm[kRemoveAlarm] = 1;
}

void HiddenObject::onAlarm(int n) {
  if (n == kRemoveAlarm) {
    if (auto* lock = game().first<FindLock>()) lock->animationplaying = 0;
    destroy();
  } else if (n == kRedAlarm) {
    tint = kRed;
    alpha = 1;
    alarm[kPlainAlarm] = kBlinkFrames;
  } else if (n == kPlainAlarm) {
    tint = kWhite;
    alpha = 1;
    alarm[kRedAlarm] = kBlinkFrames;
  }
}

void HiddenObject::onDestroy() {
  // The count falls here and not at the tap, so find still includes a found object until its alarm
  // has run.
  if (LevelController* manager = levelController(game())) --manager->find;
}

}  // namespace hog
