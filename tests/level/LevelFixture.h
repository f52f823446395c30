// A level being played through the real game: stages a run layout, opens a
// scene room and reads the level's objects back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "level/Countdown.h"
#include "level/FindListEntry.h"
#include "level/HiddenObject.h"
#include "level/LevelController.h"
#include "level/Marks.h"
#include "level/PinchZoom.h"
#include "runtime/sim/Script.h"
#include "tests/harness/Harness.h"

namespace hog::test {

class LevelTest : public ::testing::Test {
 protected:
  static constexpr int kGateFrames = 5;  // frames from room start to the start gate
  static constexpr int kCheckFrames = 4;  // frames after a tap until its wrong-tap check has run
  static constexpr std::array<int, 4> kListed{7, 3, 12, 25};

  // Lists `objects` at `level` (in its band's slots) and opens the room.
  void open(const std::string& room, std::array<int, 4> objects = kListed, int level = 1) {
    s.g().run.level = level;
    const int band = level < 11 ? 0 : (level - 1) / 10;
    for (int k = 0; k < 4; ++k) s.g().run.random_number[4 * band + k + 1] = objects[k];
    s.gotoRoom(room);
    ASSERT_EQ(s.room(), room);
  }
  // Opens the room and runs it up to the start gate.
  void play(const std::string& room = "Level_3", std::array<int, 4> objects = kListed) {
    open(room, objects);
    s.wait(kGateFrames);
    ASSERT_TRUE(s.g().scene.start) << "live instances: " << s.game().instanceCount();
  }
  // Opens the room and runs it until wrong taps count.
  void playArmed(const std::string& room = "Level_3") {
    play(room);
    s.wait(15);
  }

  LevelController& manager() { return *levelController(s.game()); }
  Countdown* timer() { return s.game().first<Countdown>(); }
  PinchZoom& zoom() { return *s.game().first<PinchZoom>(); }
  HiddenObject* hidden(int n) { return s.game().first<HiddenObject>(HiddenObject::kindOf(n)); }
  bool listed(int n) { return s.game().exists(FindListEntry::kindOf(n)); }
  bool find(int n) { return s.tapInstance(HiddenObject::kindOf(n)); }

  // An x at room height y, between from and to, over no hidden object.
  std::optional<double> emptyX(double y, double from = 150, double to = 940) {
    for (double x = from; x < to; x += 3) {
      bool free = true;
      for (Instance* inst : s.game().live()) {
        const bool object = dynamic_cast<HiddenObject*>(inst) || dynamic_cast<FindListEntry*>(inst);
        if (object && inst->contains(x, y)) free = false;
      }
      if (free) return x;
    }
    return std::nullopt;
  }
  // Taps nothing at height y (zoom 1) and waits until the tap's wrong-tap check ran.
  void tapNothing(double y) {
    const auto x = emptyX(y);
    ASSERT_TRUE(x) << "no free spot at y " << y;
    s.tap(*x, y);
    s.wait(kCheckFrames);
  }
  // Runs the countdown on until its next tick leaves `left` seconds.
  void fastForward(int left) {
    Countdown* t = timer();
    ASSERT_NE(t, nullptr);
    t->minutes = 0;
    t->seconds = left + 1;
    t->alarm[0] = 1;
    s.wait(1);
  }

  int wrongMarks() { return s.game().count<WrongTapMark>(); }

  Scenario s;
};

// A test name made of a case's description.
inline std::string caseName(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

}  // namespace hog::test
