/*
 * Draws the run's score and multiplier as white numbers fitted to a width, while each step holds
 * the stored value at its lower bound.
 */
#include "level/HudDisplays.h"

#include "AssetNames.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
void drawHudNumber(const Instance& inst, double x, std::int64_t value, double width) {
  TextStyle style;
  style.font = fonts::hud;
  style.color = kWhite;
  drawFitted(inst.game().draw(), x, inst.y, std::to_string(value), style, width);
}
}  // namespace

void ScoreDisplay::onStep() {
  globals(*this).run.floorScore();
}

void ScoreDisplay::onDraw() {
  const std::int64_t score = globals(*this).run.score;
  // Only an exact 0 is shifted: with x at 100, a score of 0 is drawn at 165 and a score of 5 at
  // 100.
  drawHudNumber(*this, score == 0 ? x + kZeroShift : x, score, kWidth);
}

void MultiplierDisplay::onStep() {
  globals(*this).run.floorMultiplier();
}

void MultiplierDisplay::onDraw() { drawHudNumber(*this, x, globals(*this).run.multiplier, kWidth); }

}  // namespace hog
