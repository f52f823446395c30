/*
 * Applies a tap's score change and sound when its mark is created, then draws the mark with a
 * label that the subclass supplies.
 */
#include "level/Marks.h"

#include "AssetNames.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr double kLabelOffset = 20;  // the label stands this far left of and above the mark
}  // namespace

Mark::Mark(const char* picture) {
  sprite = picture;
  depth = -20;
}

void Mark::onDraw() {
  drawSelf();
  TextStyle style;
  style.font = fonts::timer;
  style.color = kWhite;
  game().draw().text(x - kLabelOffset, y - kLabelOffset, label(), style);
}

void FindMark::onCreate() {
  GlobalState& g = globals(*this);
  // Points come before the raise, so a find is paid at the old multiplier while its label shows
  // the raised one.
  g.run.addMultiplied(rules::kRightStep);
  g.run.raiseMultiplier();
  if (g.options.soundOn()) game().sound().play(sounds::Right);
}

std::string FindMark::label() const { return "x" + std::to_string(globals(*this).run.multiplier); }

void WrongTapMark::onCreate() {
  GlobalState& g = globals(*this);
  g.run.miss(rules::kWrongCost);
  if (g.options.soundOn()) game().sound().play(sounds::Wrong);
}

}  // namespace hog
