// The level controller: the start gate, the count of listed objects still to
// find, wrong-tap detection and the detection of the level's end.
#pragma once

#include "runtime/Instance.h"

namespace hog {

// The studio logo of banner rooms, made by the ads subsystem (whose class
// takes this name); the start gate counts it.
inline constexpr std::string_view kStudioLogoKind = "Logo_Corvane";

class LevelController : public Instance {
 public:
  static constexpr std::string_view kKind = "HOG_Manager";
  // Live instances a level room holds at the start gate; one more while the
  // studio logo is still showing.
  static constexpr int kGateCount = 60;
  static constexpr int kGateCountWithLogo = 61;

  void onCreate() override;
  void onStep() override;
  void onAlarm(int n) override;
  void onGlobalPress() override;

  int find = 4;     // listed objects still to find
  int oldfind = 4;  // find at the last wrong-tap check
  int stop = 0;     // an end notice has been created
  int ready = 1;    // 1 until the first step has armed the detection
  int go = 0;       // wrong-tap detection is armed

 private:
  void openGate();
  void checkWrongTap();
  void detectEnd();
};

// The controller of the current level room; nullptr outside one.
LevelController* levelController(const Game& game);

}  // namespace hog
