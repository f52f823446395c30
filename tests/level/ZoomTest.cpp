// Pinch zoom: the spread of two fingers sets the camera's size, their
// midpoint drags it, and it never shows anything outside the room; the mouse
// wheel zooms in steps around the pointer.
#include <cmath>
#include <vector>

#include "level/Marks.h"
#include "runtime/desktop/DesktopPlatform.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

struct Fingers {
  enum Action { Down, Move, LiftSecond } action;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ZoomCase {
  const char* name;
  std::vector<Fingers> steps;
  double scale;
  View view;  // where the camera settles; x, y < 0: at the room's far edge
};

class PinchZoomTest : public LevelTest, public ::testing::WithParamInterface<ZoomCase> {
 protected:
  void expectInsideRoom() {
    const View& v = s.game().view();
    EXPECT_GE(v.x, 0);
    EXPECT_GE(v.y, 0);
    EXPECT_LE(v.x + v.w, s.game().roomWidth());
    EXPECT_LE(v.y + v.h, s.game().roomHeight());
  }
};

TEST_P(PinchZoomTest, SettlesAtTheExpectedCamera) {
  const ZoomCase& c = GetParam();
  play("Level_1");
  for (const Fingers& f : c.steps) {
    if (f.action == Fingers::LiftSecond) {
      s.touch2Release();
    } else {
      f.action == Fingers::Down ? s.press(f.x1, f.y1) : s.move(f.x1, f.y1);
      s.touch2(f.x2, f.y2);
    }
    for (int i = 0; i < 6; ++i) {
      s.wait(1);
      expectInsideRoom();
    }
  }
  const View& v = s.game().view();
  const double far_x = s.game().roomWidth() - v.w, far_y = s.game().roomHeight() - v.h;
  EXPECT_DOUBLE_EQ(zoom().view_scale, c.scale) << c.name;
  EXPECT_DOUBLE_EQ(v.w, kPortWidth * c.scale) << c.name;
  EXPECT_DOUBLE_EQ(v.h, kPortHeight * c.scale) << c.name;
  EXPECT_DOUBLE_EQ(v.x, c.view.x < 0 ? far_x : c.view.x) << c.name;
  EXPECT_DOUBLE_EQ(v.y, c.view.y < 0 ? far_y : c.view.y) << c.name;
  EXPECT_EQ(wrongMarks(), 0) << "a pinch is no wrong tap";
}

using F = Fingers;
INSTANTIATE_TEST_SUITE_P(
    Pinches, PinchZoomTest,
    ::testing::Values(
        ZoomCase{"doubling", {{F::Down, 430, 320, 530, 320}, {F::Move, 380, 320, 580, 320}}, 0.5, {240, 160}},
        ZoomCase{"tripling", {{F::Down, 430, 320, 530, 320}, {F::Move, 330, 320, 630, 320}}, 0.5, {240, 160}},
        ZoomCase{"halving", {{F::Down, 430, 320, 530, 320}, {F::Move, 455, 320, 505, 320}}, 1, {0, 0}},
        ZoomCase{"unchanged spread", {{F::Down, 430, 320, 530, 320}}, 1, {0, 0}},
        ZoomCase{"second pinch from half",
                 {{F::Down, 430, 320, 530, 320},
                  {F::Move, 380, 320, 580, 320},
                  {F::LiftSecond},
                  {F::Move, 380, 320, 580, 320},
                  {F::Move, 430, 320, 530, 320}},
                 1,
                 {0, 0}},
        ZoomCase{"dragged past the top-left corner",
                 {{F::Down, 50, 100, 150, 100}, {F::Move, 0, 100, 200, 100}, {F::Move, 750, 600, 950, 600}},
                 0.5,
                 {0, 0}},
        ZoomCase{"dragged past the bottom-right corner",
                 {{F::Down, 810, 540, 910, 540}, {F::Move, 760, 540, 960, 540}, {F::Move, 0, 40, 200, 40}},
                 0.5,
                 {-1, -1}}),
    [](const auto& info) { return caseName(info.param.name); });

TEST_F(LevelTest, ASecondFingerAlreadyDownAtRoomStartZoomsToTheTopLeftCorner) {
  s.move(400, 320);
  s.touch2(500, 320);
  play("Level_1");
  s.wait(10);
  EXPECT_EQ(zoom().initial_zoom, 0);
  EXPECT_EQ(zoom().view_scale, 0.5);
  const View& v = s.game().view();
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.w, 480);
  EXPECT_EQ(v.h, 320);
}

TEST_F(LevelTest, TheNextLevelRoomStartsUnzoomed) {
  play("Level_1");
  s.press(430, 320);
  s.touch2(530, 320);
  s.wait(2);
  s.move(380, 320);
  s.touch2(580, 320);
  s.wait(2);
  s.touch2Release();
  s.release();
  ASSERT_EQ(s.game().view().w, 480);
  open("Level_2");
  s.wait(1);
  const View& v = s.game().view();
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.w, kPortWidth);
  EXPECT_EQ(zoom().view_scale, 1);
}

// Taps are read in room units through the zoomed camera.
TEST_F(LevelTest, TapsFindAndMissThroughTheZoomedCamera) {
  s.g().run.score = 1000;
  s.g().run.multiplier = 1;
  playArmed("Level_1");
  s.press(430, 320);
  s.touch2(530, 320);
  s.wait(2);
  s.move(380, 320);
  s.touch2(580, 320);
  s.wait(6);
  s.touch2Release();
  s.release();
  s.wait(1);
  const View v = s.game().view();
  ASSERT_EQ(v.w, 480);
  ASSERT_EQ(v.y, 160);

  // Port height 50 is room height 185 here: inside the play band.
  const double roomY = v.y + 50 * v.h / kPortHeight;
  const auto rx = emptyX(roomY, v.x + 10, v.x + v.w - 10);
  ASSERT_TRUE(rx);
  s.tap((*rx - v.x) * kPortWidth / v.w, 50);
  s.wait(kCheckFrames);
  EXPECT_EQ(wrongMarks(), 1);
  ASSERT_EQ(s.game().first<WrongTapMark>()->y, roomY) << "the mark stands at the room point";

  const int objects[] = {7, 3, 12, 25};
  bool foundOne = false;
  for (int n : objects) {
    const Rect box = hidden(n)->bbox();
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    if (cx < v.x || cx >= v.x + v.w || cy < v.y || cy >= v.y + v.h) continue;  // out of sight
    const int before = manager().find;
    ASSERT_TRUE(find(n));
    EXPECT_EQ(manager().find, before - 1) << "object " << n;
    foundOne = true;
    break;
  }
  EXPECT_TRUE(foundOne) << "no listed object in the zoomed view";
}

// ---- the mouse wheel ----

struct WheelCase {
  const char* name;
  double px, py;                 // the pointer, port pixels
  std::vector<int> steps;        // +1 in, -1 out
  double scale;
  bool pinned;                   // the room point under the pointer stays there
};

class WheelZoom : public LevelTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelZoom, ZoomsAroundThePointerWithinTheRoom) {
  const WheelCase& c = GetParam();
  play("Level_1");
  s.move(c.px, c.py);
  s.wait(1);
  const View& v = s.game().view();
  for (int step : c.steps) {
    const double rx = v.x + c.px * v.w / kPortWidth, ry = v.y + c.py * v.h / kPortHeight;
    s.wheel(step);
    s.wait(1);
    EXPECT_GE(v.x, 0);
    EXPECT_GE(v.y, 0);
    EXPECT_LE(v.x + v.w, s.game().roomWidth());
    EXPECT_LE(v.y + v.h, s.game().roomHeight());
    if (c.pinned) {
      EXPECT_NEAR(v.x + c.px * v.w / kPortWidth, rx, 1e-9);
      EXPECT_NEAR(v.y + c.py * v.h / kPortHeight, ry, 1e-9);
    }
  }
  EXPECT_NEAR(zoom().view_scale, c.scale, 1e-9);
  EXPECT_NEAR(v.w, kPortWidth * c.scale, 1e-6);
  EXPECT_NEAR(v.h, kPortHeight * c.scale, 1e-6);
  EXPECT_EQ(wrongMarks(), 0) << "the wheel is no tap";
}

INSTANTIATE_TEST_SUITE_P(
    Wheel, WheelZoom,
    ::testing::Values(WheelCase{"four steps in at the centre", 480, 320, {1, 1, 1, 1}, 0.5, true},
                      WheelCase{"further in stays at twice the size", 480, 320, {1, 1, 1, 1, 1, 1}, 0.5, true},
                      WheelCase{"one step in", 300, 200, {1}, 0.8408964152537145, true},
                      WheelCase{"in and back out", 200, 500, {1, 1, 1, -1, -1, -1}, 1, true},
                      WheelCase{"out at the normal size stays", 700, 100, {-1, -1}, 1, true},
                      WheelCase{"in at the corner, the room's edge holds", 955, 635, {1, 1, 1, 1}, 0.5, false}),
    [](const auto& info) { return caseName(info.param.name); });

// A pinch goes on from the wheel's zoom, and the wheel waits while one runs.
TEST_F(LevelTest, APinchGoesOnFromTheWheelsZoom) {
  play("Level_1");
  s.move(480, 320);
  s.wheel(1);
  s.wait(1);
  s.wheel(1);
  s.wait(1);
  const double wheeled = zoom().view_scale;
  ASSERT_NEAR(wheeled, std::sqrt(0.5), 1e-9);
  s.press(430, 320);
  s.touch2(530, 320);
  s.wait(1);
  EXPECT_NEAR(zoom().view_scale, wheeled, 1e-9) << "the pinch starts at the scale in force";
  s.wheel(-1);
  s.wait(1);
  EXPECT_NEAR(zoom().view_scale, wheeled, 1e-9) << "no wheel step during a pinch";
  s.move(380, 320);
  s.touch2(580, 320);
  s.wait(1);
  EXPECT_NEAR(zoom().view_scale, 0.5, 1e-9);
}

// Zoomed in, the scene and its objects come from the layers kept while the
// camera stands; they must look as the same frame drawn anew, also once an
// object has been found through the zoomed camera.
TEST_F(LevelTest, ZoomedInTheKeptSceneLooksAsDrawnAnew) {
  playArmed("Level_3");
  s.game().view() = {240, 160, 480, 320};
  const auto settle = [&](int frames) {
    s.wait(frames);
    for (Instance* inst : s.game().live()) inst->image_speed = 0;  // the same frame twice, decorations too
    s.wait(3);
  };
  const auto port = [&] {
    Pixels p;
    EXPECT_TRUE(s.platform().sdlDraw().readPort(p));
    return p;
  };
  // The frame from the kept layers, and the next one drawn anew: at most a
  // few steps apart where translucent strokes lie on one another.
  const auto keptAndAnew = [&] {
    const Pixels kept = port();
    s.platform().draw().setLayersEnabled(false);
    s.wait(1);
    const Pixels anew = port();
    s.platform().draw().setLayersEnabled(true);
    s.wait(3);
    int most = 0;
    long long sum = 0;
    for (size_t i = 0; i < kept.rgba.size(); ++i) {
      const int d = std::abs(kept.rgba[i] - anew.rgba[i]);
      most = std::max(most, d);
      sum += d;
    }
    EXPECT_LE(most, 6);
    EXPECT_LE(static_cast<double>(sum) / kept.rgba.size(), 0.15);
    return kept;
  };
  settle(1);
  const Pixels before = keptAndAnew();
  // A listed object whose position is in view, wherever the room puts it.
  const View& v = s.game().view();
  int n = 1;
  while (n <= 40 && !(listed(n) && hidden(n) && hidden(n)->x > v.x + 20 && hidden(n)->x < v.x + v.w - 20 && hidden(n)->y > v.y + 20 &&
                      hidden(n)->y < v.y + v.h - 20))
    ++n;
  ASSERT_LE(n, 40) << "no listed object in view";
  ASSERT_TRUE(find(n));
  settle(40);  // the object has gone and its mark has played
  ASSERT_FALSE(s.game().exists(HiddenObject::kindOf(n)));
  const Pixels after = keptAndAnew();
  EXPECT_NE(before.rgba, after.rgba) << "the found object still shows";
}

}  // namespace
}  // namespace hog::test
