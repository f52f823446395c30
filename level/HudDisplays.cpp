/*
 * Draws the score and the multiplier through one helper that fits a number to its box width. The
 * step handlers apply the lower bounds to the shared run state.
 */
#include "level/HudDisplays.h"

#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
void drawHudNumber(const Instance& inst, double x, std::int64_t value, double width) {
  TextStyle style;
  style.font = "hud";
  style.color = kWhite;
  drawFitted(inst.game().draw(), x, inst.y, std::to_string(value), style, width);
}
}  // namespace

void Code_Score::onStep() {
  globals(*this).run.floorScore();
}

void Code_Score::onDraw() {
  const std::int64_t score = globals(*this).run.score;
  // A score of 0 is drawn at x + 65, a score of 10 at x.
  drawHudNumber(*this, score == 0 ? x + kZeroShift : x, score, kWidth);
}

void Code_Multiplier::onStep() {
  globals(*this).run.floorMultiplier();
}

void Code_Multiplier::onDraw() { drawHudNumber(*this, x, globals(*this).run.multiplier, kWidth); }

}  // namespace hog
