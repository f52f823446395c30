// The level map's progress texts: white, HUD font, left-aligned at the
// object's position, drawn every frame.
#pragma once

#include <string>

#include "runtime/Instance.h"

namespace hog {

// The width of the progress panel's value column, from the texts' position
// to the panel's edge: a longer value is drawn smaller to fit it.
inline constexpr double kLevelMapValueWidth = 185;

class LevelMapText : public Instance {
 public:
  void onDraw() override;

 protected:
  virtual std::string text() const = 0;
};

// "n / 100": the level just cleared, or the level failed. Counts a clear.
class LevelProgressText : public LevelMapText {
 public:
  static constexpr std::string_view kKind = "Code_Level_LM";
  void onCreate() override;

 protected:
  std::string text() const override;
};

// "n / 400": the objects found in the levels before the current one.
class ObjectsFoundText : public LevelMapText {
 public:
  static constexpr std::string_view kKind = "Code_Objects_Found_LM";

 protected:
  std::string text() const override;
};

// The run's score; a score below 1 becomes 0.
class RunScoreText : public LevelMapText {
 public:
  static constexpr std::string_view kKind = "Code_Score_LM";
  void onStep() override;

 protected:
  std::string text() const override;
};

// "x n"; a multiplier below 1 becomes 1.
class MultiplierText : public LevelMapText {
 public:
  static constexpr std::string_view kKind = "Code_Multiplier_LM";
  void onStep() override;

 protected:
  std::string text() const override;
};

// "+ n": the time bonus the level just added.
class TimeBonusText : public LevelMapText {
 public:
  static constexpr std::string_view kKind = "Code_BonusTime_LM";

 protected:
  std::string text() const override;
};

}  // namespace hog
