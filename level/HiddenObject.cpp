#include "level/Code_L1_N.h"

#include "level/Code_L1_1_N.h"
#include "level/Global_Counter.h"
#include "level/HOG_Manager.h"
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

Code_L1_N::Code_L1_N(int n) : n_(n) {
  depth = 100;
  still = true;  // drawn with the HUD frame above as one layer until the object changes or is found
}

void Code_L1_N::onCreate() {
  L = 0;
  HintUsed = 0;
}

bool Code_L1_N::tapped() const {
  const Game& gm = game();
  return gm.input().touch[0].pressed && globals(*this).scene.start &&
         gm.hit(kind(), gm.pointerX(), gm.pointerY()) && L == 1;
}

void Code_L1_N::onStep() {
  if (tapped()) {
    auto* lock = game().first<Global_Counter>();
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

void Code_L1_N::found() {
  globals(*this).run.addPoints(rules::kFindPoints);
  L = 0;
  for (Instance* inst : game().all(Code_L1_1_N::kindOf(n_)))
    if (auto* entry = dynamic_cast<Code_L1_1_N*>(inst)) entry->L_Dead = 1;
  game().create<Code_Right>(game().pointerX(), game().pointerY());
  alarm[kRemoveAlarm] = 1;
}

void Code_L1_N::onAlarm(int n) {
  if (n == kRemoveAlarm) {
    if (auto* lock = game().first<Global_Counter>()) lock->animationplaying = 0;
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

void Code_L1_N::onDestroy() {
  if (HOG_Manager* manager = levelManager(game())) --manager->find;
}

}  // namespace hog
