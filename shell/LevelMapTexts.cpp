#include "shell/Level_Map_Texts.h"

#include "runtime/Game.h"
#include "runtime/TextLayout.h"
#include "shell/GlobalState.h"
#include "shell/Run.h"

namespace hog {

namespace {
constexpr int kObjectsPerLevel = 4;
}  // namespace

void LevelMapText::onDraw() {
  drawFitted(game().draw(), x, y, text(), TextStyle{.font = "hud", .color = kWhite, .halign = HAlign::Left},
             kLevelMapValueWidth);
}

void Code_Level_LM::onCreate() {
  GlobalState& g = globals(*this);
  if (g.scene.levelclear == LevelClear::Yes) {
    ++g.run.level;
    g.scene.countClear();
  }
}

std::string Code_Level_LM::text() const {
  const GlobalState& g = globals(*this);
  const int shown = g.scene.levelclear == LevelClear::Counted ? g.run.level - 1 : g.run.level;
  return std::to_string(shown) + " / " + std::to_string(kLastLevel);
}

std::string Code_Objects_Found_LM::text() const {
  const int found = (globals(*this).run.level - 1) * kObjectsPerLevel;
  return std::to_string(found) + " / " + std::to_string(kLastLevel * kObjectsPerLevel);
}

void Code_Score_LM::onStep() {
  GlobalState& g = globals(*this);
  g.run.floorScore();
}

std::string Code_Score_LM::text() const { return std::to_string(globals(*this).run.score); }

void Code_Multiplier_LM::onStep() {
  GlobalState& g = globals(*this);
  g.run.floorMultiplier();
}

std::string Code_Multiplier_LM::text() const { return "x " + std::to_string(globals(*this).run.multiplier); }

std::string Code_BonusTime_LM::text() const {
  const GlobalState& g = globals(*this);
  return "+ " + std::to_string(g.scene.bonustime * g.run.multiplier);
}

}  // namespace hog
