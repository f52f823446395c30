// The frame's touch points from mouse and touch events.
#include <cmath>

#include <gtest/gtest.h>

#include "runtime/sdl/PointerInput.h"

namespace hog::sdl {
namespace {

TEST(PointerInput, AClickWithinOneFrameIsBothPressedAndReleased) {
  PointerInput p;
  p.newFrame();
  p.mouseButton(false, true, 100, 200);
  p.mouseButton(false, false, 102, 201);
  EXPECT_TRUE(p.touch(0).pressed);
  EXPECT_TRUE(p.touch(0).released);
  EXPECT_FALSE(p.touch(0).down);
  EXPECT_EQ(p.touch(0).x, 102);
  p.newFrame();
  EXPECT_FALSE(p.touch(0).pressed);
  EXPECT_FALSE(p.touch(0).released);
}

TEST(PointerInput, HeldStaysDownWithoutNewEdgesAndFollowsTheMouse) {
  PointerInput p;
  p.newFrame();
  p.mouseButton(false, true, 10, 10);
  p.newFrame();
  p.mouseMove(50, 60);
  EXPECT_TRUE(p.touch(0).down);
  EXPECT_FALSE(p.touch(0).pressed);
  EXPECT_EQ(p.touch(0).x, 50);
  EXPECT_EQ(p.touch(0).y, 60);
  p.mouseButton(false, true, 50, 60);  // a repeated down is no new press
  EXPECT_FALSE(p.touch(0).pressed);
  p.newFrame();
  p.mouseMove(70, 80);
  p.mouseButton(false, false, 70, 80);
  EXPECT_TRUE(p.touch(0).released);
  p.newFrame();
  p.mouseMove(90, 90);  // hovering moves the pointer, up
  EXPECT_FALSE(p.touch(0).down);
  EXPECT_EQ(p.touch(0).x, 90);
}

// The right button puts the two fingers at once around where it went down
// (the second one down, the first where it stands for the pinch);
// the mouse's move to the right spreads them, to the left brings them
// together, by one factor for one distance either way.
TEST(PointerInput, TheRightButtonPinchesAroundWhereItWentDown) {
  PointerInput p;
  p.newFrame();
  p.mouseMove(400, 300);
  p.mouseButton(true, true, 400, 300);
  EXPECT_TRUE(p.touch(1).down);
  EXPECT_TRUE(p.touch(1).pressed);
  EXPECT_FALSE(p.touch(0).down) << "the right button is no tap";
  EXPECT_EQ(p.touch(0).y, 300);
  EXPECT_EQ(p.touch(1).y, 300);
  EXPECT_EQ(p.touch(0).x, 500);
  EXPECT_EQ(p.touch(1).x, 300);
  const auto spread = [&] { return p.touch(0).x - p.touch(1).x; };

  struct Drag {
    double x, y;
    double spread;
  } drags[] = {
      {500, 300, 400},  // 100 to the right: twice as far apart (zoomed in twice)
      {300, 300, 100},  // 100 to the left of the start: half as far (zoomed out by as much)
      {400, 300, 200},  // back: as at the start
      {400, 100, 200},  // up and down change nothing
      {450, 380, 200 * std::sqrt(2.0)},
  };
  for (const Drag& d : drags) {
    p.newFrame();
    p.mouseMove(d.x, d.y);
    EXPECT_NEAR(spread(), d.spread, 1e-9) << d.x << "," << d.y;
    EXPECT_DOUBLE_EQ((p.touch(0).x + p.touch(1).x) / 2, 400) << "around where the button went down";
    EXPECT_EQ(p.touch(0).y, 300);
    EXPECT_FALSE(p.touch(1).pressed);
    EXPECT_FALSE(p.touch(0).down) << "the first finger is no tap";
  }

  p.newFrame();
  p.mouseButton(true, false, 450, 380);
  EXPECT_TRUE(p.touch(1).released);
  EXPECT_FALSE(p.touch(1).down);
  EXPECT_EQ(p.touch(0).x, 450) << "the first finger is the mouse again";
  EXPECT_EQ(p.touch(0).y, 380);
  p.newFrame();
  p.mouseMove(500, 500);
  EXPECT_FALSE(p.touch(1).down);
  EXPECT_EQ(p.touch(0).x, 500);
}

TEST(PointerInput, TouchFingersTakeTheFirstFreePoint) {
  PointerInput p;
  p.newFrame();
  p.fingerDown(7, 100, 100);
  p.fingerDown(9, 200, 200);
  p.fingerDown(11, 300, 300);  // a third finger is not followed
  EXPECT_TRUE(p.touch(0).pressed);
  EXPECT_TRUE(p.touch(1).pressed);
  EXPECT_EQ(p.touch(1).x, 200);
  p.newFrame();
  p.fingerMove(11, 333, 333);
  p.fingerMove(9, 250, 260);
  EXPECT_EQ(p.touch(1).x, 250);
  EXPECT_EQ(p.touch(0).x, 100);
  p.fingerUp(7, 100, 100);
  EXPECT_TRUE(p.touch(0).released);
  EXPECT_TRUE(p.touch(1).down);
  p.newFrame();
  p.fingerDown(12, 50, 50);  // the freed first point is taken again
  EXPECT_TRUE(p.touch(0).pressed);
  EXPECT_EQ(p.touch(0).x, 50);
  p.fingerUp(11, 0, 0);  // never followed: nothing changes
  EXPECT_TRUE(p.touch(0).down);
  EXPECT_TRUE(p.touch(1).down);
}

}  // namespace
}  // namespace hog::sdl
