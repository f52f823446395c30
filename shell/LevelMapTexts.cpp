/*
 * Each text is built anew from the global state at every draw, so a changed value shows without
 * any notice. Creating the level text moves the run on to the next level after a clear, and the
 * level and object counts both allow for that. The multiplier text's floor also reaches the time
 * bonus, since both read the same field.
 */
#include "shell/LevelMapTexts.h"

#include "AssetNames.h"
#include "runtime/Game.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"
#include "shell/Run.h"

namespace hog {

namespace {
constexpr int kObjectsPerLevel = 4;
}  // namespace

void LevelMapText::onDraw() {
  drawFitted(game().draw(), x, y, text(), TextStyle{.font = fonts::hud, .color = kWhite, .halign = HAlign::Left},
             kLevelMapValueWidth);
}

void LevelProgressText::onCreate() {
  GlobalState& g = globals(*this);
  if (g.scene.levelclear == LevelClear::Yes) {
    ++g.run.level;
    g.scene.countClear();
  }
}

std::string LevelProgressText::text() const {
  const GlobalState& g = globals(*this);
  // After level 12 is cleared and counted, the level is 13 and 12 is shown; a failed level 12 is
  // still 12.
  const int shown = g.scene.levelclear == LevelClear::Counted ? g.run.level - 1 : g.run.level;
  return std::to_string(shown) + " / " + std::to_string(kLastLevel);
}

std::string ObjectsFoundText::text() const {
  // At level 13, twelve levels are done, giving 48 / 400; at 101 it reads 400 / 400.
  const int found = (globals(*this).run.level - 1) * kObjectsPerLevel;
  return std::to_string(found) + " / " + std::to_string(kLastLevel * kObjectsPerLevel);
}

void RunScoreText::onStep() {
  GlobalState& g = globals(*this);
  g.run.floorScore();
}

std::string RunScoreText::text() const { return std::to_string(globals(*this).run.score); }

void MultiplierText::onStep() {
  GlobalState& g = globals(*this);
  g.run.floorMultiplier();
}

std::string MultiplierText::text() const { return "x " + std::to_string(globals(*this).run.multiplier); }

std::string TimeBonusText::text() const {
  const GlobalState& g = globals(*this);
  return "+ " + std::to_string(g.scene.bonustime * g.run.multiplier);
}

}  // namespace hog
