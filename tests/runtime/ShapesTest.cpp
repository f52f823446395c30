// Collision shapes follow scale and angle; alpha masks; animation end.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/runtime/EngineFixture.h"

namespace hog::test {
namespace {

// Checks hit testing, bounding boxes, animation and pointer events on instances whose sprites come
// from a small index written to a temporary folder. SetUp writes that index, loads it with a sheet
// made in code, and starts the game in an empty room. The tests then make their instances
// themselves, mostly through make(), and either ask for the shape directly or run frames and count
// the events.
struct Plain : Instance {
  int animationEnds = 0;
  void onAnimationEnd() override { ++animationEnds; }
};

struct Shapes : ::testing::Test {
  Engine e;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hog-shapes-" + std::to_string(::getpid()));

  void SetUp() override {
    std::filesystem::create_directories(dir / "sprites");
    std::ofstream(dir / "sprites/index.json") << R"({
      "box":  {"sheet": "s.png", "x": 0, "y": 0, "w": 20, "h": 10, "xorigin": 10, "yorigin": 5, "mask": "bbox"},
      "ring": {"sheet": "s.png", "x": 0, "y": 10, "w": 10, "h": 10, "mask": "alpha"},
      "anim": {"sheet": "s.png", "x": 0, "y": 0, "w": 5, "h": 5, "frames": 4, "speed": 1}
    })";
    // The sheet: everything solid but a hole in the ring's middle.
    e.sprites.load(dir.string(), [](const std::string&, Pixels& px) {
      px.w = 20;
      px.h = 20;
      px.rgba.assign(20 * 20 * 4, 255);
      // The ring starts at y 10 on the sheet, so rows 13 to 16 are its own rows 3 to 6. Only the
      // fourth byte of each pixel, the alpha, is cleared.
      for (int y = 13; y <= 16; ++y)
        for (int x = 3; x <= 6; ++x) px.rgba[(y * 20 + x) * 4 + 3] = 0;
      return true;
    });
    e.registry.add("Plain", [] { return std::make_unique<Plain>(); });
    e.rooms.add(room("R", {}));
    e.start();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Instance* make(const std::string& sprite, double scale = 1, double angle = 0) {
    Instance* i = e.game->create("Plain", 0, 0);
    i->setSprite(sprite);
    i->xscale = i->yscale = scale;
    i->angle = angle;
    return i;
  }
};

TEST_F(Shapes, BoxFollowsScaleAndAngle) {
  struct Case {
    double scale, angle, px, py;
    bool inside;
  };
  // The box is 20 by 10 with its origin in the middle, so it reaches 10 to each side and 5 up and
  // down. At scale 2 it reaches 20, so 19 is inside and 21 outside. At 45 degrees its long side
  // points up and to the right: (6, -6) lies along it, while (6, 6) is about 8.5 across it, past
  // the 5.
  const Case cases[] = {
      {1, 0, 9, 0, true},   {1, 0, 11, 0, false}, {1, 0, 0, 4, true},   {1, 0, 0, 6, false},
      {2, 0, 19, 0, true},  {2, 0, 21, 0, false}, {2, 0, 0, 9, true},   {0.5, 0, 6, 0, false},
      {1, 90, 0, 9, true},  {1, 90, 0, -9, true}, {1, 90, 9, 0, false}, {1, 90, 4, 0, true},
      {1, 45, 6, -6, true}, {1, 45, 6, 6, false},
  };
  for (const Case& c : cases) {
    Instance* i = make("box", c.scale, c.angle);
    EXPECT_EQ(i->contains(c.px, c.py), c.inside)
        << "scale " << c.scale << " angle " << c.angle << " at (" << c.px << ", " << c.py << ")";
  }
}

TEST_F(Shapes, BoundingBoxTurnsWithTheInstance) {
  Instance* i = make("box", 1, 90);
  i->x = 100;
  i->y = 50;
  const Rect r = i->bbox();
  // Turned by 90 degrees, the half width of 10 lies along y and the half height of 5 along x: 100
  // - 5 and 100 + 5, 50 - 10 and 50 + 10.
  EXPECT_NEAR(r.left, 95, 1e-9);
  EXPECT_NEAR(r.right, 105, 1e-9);
  EXPECT_NEAR(r.top, 40, 1e-9);
  EXPECT_NEAR(r.bottom, 60, 1e-9);
}

TEST_F(Shapes, AlphaMaskLeavesTransparentPixelsOut) {
  Instance* i = make("ring");
  EXPECT_TRUE(i->contains(1, 1));
  EXPECT_FALSE(i->contains(4.5, 4.5));  // the hole
  EXPECT_TRUE(i->contains(8, 8));
  EXPECT_TRUE(e.game->hit("Plain", 1, 1));
  EXPECT_FALSE(e.game->hit("Plain", 4.5, 4.5));
}

TEST_F(Shapes, AnimationEndComesEachTimeTheLastFramePasses) {
  auto* i = static_cast<Plain*>(make("anim"));
  EXPECT_EQ(i->image_speed, 1);  // taken from the sprite
  e.frames(9);
  // With 4 frames at speed 1 the last one passes twice in 9 game frames, after 4 and after 8, and
  // the ninth leaves the animation on frame 1.
  EXPECT_EQ(i->animationEnds, 2);
  EXPECT_EQ(i->frame(), 1);
}

TEST_F(Shapes, PressAndEnterGoOnlyToInstancesUnderThePointer) {
  struct Button : Instance {
    int presses = 0, enters = 0, leaves = 0;
    void onPress() override { ++presses; }
    void onEnter() override { ++enters; }
    void onLeave() override { ++leaves; }
  };
  e.registry.add("Button", [] { return std::make_unique<Button>(); });
  auto* b = static_cast<Button*>(e.game->create("Button", 100, 100));
  // The box gives the button its shape, from 90 to 110 across and 95 to 105 down, so (105, 102) is
  // over it and (300, 300) is not.
  b->setSprite("box");
  InputState in;
  in.touch[0] = TouchPoint{true, true, false, 105, 102};
  e.frames(1, in);
  in.touch[0] = TouchPoint{true, false, false, 300, 300};
  e.frames(1, in);
  // A new press away from the button, which must not add to its count.
  in.touch[0] = TouchPoint{true, true, false, 300, 300};
  e.frames(1, in);
  EXPECT_EQ(b->presses, 1);
  EXPECT_EQ(b->enters, 1);
  EXPECT_EQ(b->leaves, 1);
}

TEST_F(Shapes, AnUnknownSpriteHasNoShapeAndIsReportedOnce) {
  std::vector<std::string> reported;
  e.sprites.reportUnknownTo([&](const std::string& name) { reported.push_back(name); });
  Instance* typo = make("bxo");
  Instance* none = make("");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(typo->hasShape());
    EXPECT_FALSE(none->hasShape());
    e.frames(1);
  }
  make("box");
  // A second instance with the same wrong name adds no second report: the name is remembered, not
  // the instance.
  make("bxo");
  EXPECT_EQ(reported, std::vector<std::string>{"bxo"});
}

}  // namespace
}  // namespace hog::test
