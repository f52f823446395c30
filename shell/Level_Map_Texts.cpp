/*
 * The texts here read plain numbers in the global state and turn them into strings at draw time.
 * The level text's creation is the one step that advances the run, and `levelclear` records that
 * it has done so. Score and multiplier are held at their lower limits in the step event, so the
 * correction stays in the state itself.
 */
#include "shell/Level_Map_Texts.h"

#include "runtime/Game.h"
#include "shell/GlobalState.h"
#include "shell/Run.h"

namespace hog {

namespace {
constexpr int kObjectsPerLevel = 4;
constexpr int kClearCounted = 2;  // `levelclear` once the level map has counted the clear
}  // namespace

void LevelMapText::onDraw() {
  game().draw().text(x, y, text(), TextStyle{.font = "hud", .color = kWhite, .halign = HAlign::Left});
}

void Code_Level_LM::onCreate() {
  GlobalState& g = globals(*this);
  // Moving from 1 to 2 keeps another creation from counting the same clear twice, and tells text()
  // to subtract one.
  if (g.levelclear == 1) {
    ++g.level;
    g.levelclear = kClearCounted;
  }
}

std::string Code_Level_LM::text() const {
  const GlobalState& g = globals(*this);
  const int shown = g.levelclear == kClearCounted ? g.level - 1 : g.level;
  return std::to_string(shown) + " / " + std::to_string(kLastLevel);
}

std::string Code_Objects_Found_LM::text() const {
  const int found = (globals(*this).level - 1) * kObjectsPerLevel;
  return std::to_string(found) + " / " + std::to_string(kLastLevel * kObjectsPerLevel);
}

void Code_Score_LM::onStep() {
  GlobalState& g = globals(*this);
  if (g.score < 1) g.score = 0;
}

std::string Code_Score_LM::text() const { return std::to_string(globals(*this).score); }

void Code_Multiplier_LM::onStep() {
  GlobalState& g = globals(*this);
  // The time bonus is multiplied by this value, so a 0 left here would show as + 0.
  if (g.multiplier < 1) g.multiplier = 1;
}

std::string Code_Multiplier_LM::text() const { return "x " + std::to_string(globals(*this).multiplier); }

std::string Code_BonusTime_LM::text() const {
  const GlobalState& g = globals(*this);
  // A bonus of 30 at multiplier 3 reads + 90.
  return "+ " + std::to_string(g.bonustime * g.multiplier);
}

}  // namespace hog
