// Still drawing kept as layers: when a run of still drawing is drawn, kept,
// shown again and drawn anew, told by a journal of the backend's calls; and
// which instances the engine puts in a run.
#include <gtest/gtest.h>

#include "runtime/NullServices.h"
#include "runtime/PortDraw.h"
#include "tests/runtime/EngineFixture.h"

namespace hog::test {
namespace {

// A backend that notes what it is asked to draw.
struct JournalBackend : DrawBackend {
  std::vector<std::string> journal;
  // When false, beginLayer refuses and writes no line, and the run has to be drawn straight to the
  // port.
  bool layers = true;  // keeps layers
  // Returned by contents(). A test raises it to say that the same calls would now give a different
  // image.
  unsigned long long version = 0;

  void begin(Color) override {}
  void end() override {}
  void blitSheet(const std::string&, const SourceRect&, const Placement&) override {}
  void blitPicture(int handle, const Placement&) override { journal.push_back("picture " + std::to_string(handle)); }
  // Only the left edge is noted, cut to a whole number; it is enough to tell the boxes of a frame
  // apart.
  void rect(double left, double, double, double, Color, bool, double) override {
    journal.push_back("rect@" + std::to_string(static_cast<int>(left)));
  }
  void roundRect(double, double, double, double, double, Color, double) override {}
  std::optional<FontInfo> font(const std::string&) override { return std::nullopt; }
  double runWidth(const std::string&, const std::string&) override { return 0; }
  void blitRun(const std::string&, const std::string&, const Placement&) override {}
  bool readPort(Pixels&) override { return false; }
  bool screenshot(const std::string&) override { return false; }
  int loadPicture(const std::string&) override { return -1; }
  void freePicture(int) override {}
  // Every handle counts as a picture of 1 by 1, so the tests can draw picture 7 without loading
  // one.
  bool pictureSize(int, int& w, int& h) const override {
    w = h = 1;
    return true;
  }
  void flushTextureCache() override {}
  // A ground colour asks for an opaque layer filled with it; without one the layer starts clear.
  // The journal tells the two apart.
  bool beginLayer(int n, std::optional<Color> ground) override {
    if (!layers) return false;
    journal.push_back("into layer " + std::to_string(n) + (ground ? " on the ground" : ""));
    return true;
  }
  void endLayer() override { journal.push_back("back to the port"); }
  void drawLayer(int n) override { journal.push_back("show layer " + std::to_string(n)); }
  unsigned long long contents() const override { return version; }

  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

class Layers : public ::testing::Test {
 protected:
  // A frame: a still run (the picture, a box at x), a box drawn live at 500,
  // then a second still run (a box at 700). liveFirst: a box at 300 drawn
  // live before anything else.
  void frame(double x, bool liveFirst = false) {
    Draw& d = draw;
    d.beginFrame(kBlack);
    d.setView({});
    if (liveFirst) box(300);
    d.beginStill();
    d.picture(7, 0, 0);
    box(x);
    d.endStill();
    box(500);
    d.beginStill();
    box(700);
    d.endStill();
    d.endFrame();
  }
  void box(double x) { static_cast<Draw&>(draw).rect(x, 0, x + 10, 10, kWhite, false); }
  JournalBackend backend;
  Sprites sprites;
  // Must stay below backend and sprites: members are initialised in the order of their
  // declaration, and this one is built from both.
  PortDraw draw{backend, sprites};
};

TEST_F(Layers, ARunIsKeptOnceItHasStoodForAFrameAndShownUntilItChanges) {
  frame(10);
  EXPECT_EQ(backend.take(), (Lines{"picture 7", "rect@10", "rect@500", "rect@700"}))
      << "a run seen for the first time is drawn as it comes";
  frame(10);
  EXPECT_EQ(backend.take(), (Lines{"into layer 0 on the ground", "picture 7", "rect@10", "back to the port",
                                   "show layer 0", "rect@500", "into layer 1", "rect@700",
                                   "back to the port", "show layer 1"}))
      << "the first run, over nothing but the room's colour, makes an opaque layer; the second a clear one";
  // From the third frame on nothing inside the runs is drawn at all; only the box between them
  // still is.
  frame(10);
  EXPECT_EQ(backend.take(), (Lines{"show layer 0", "rect@500", "show layer 1"}));
  frame(20);  // something in the first run moved (or the camera did)
  // Runs are compared one by one. The first no longer matches and is drawn directly, while the
  // layer of the second is still good.
  EXPECT_EQ(backend.take(), (Lines{"picture 7", "rect@20", "rect@500", "show layer 1"}));
  frame(20);
  // The changed run has now stood for one frame, so it is drawn into layer 0 again, replacing the
  // old content.
  EXPECT_EQ(backend.take(), (Lines{"into layer 0 on the ground", "picture 7", "rect@20", "back to the port",
                                   "show layer 0", "rect@500", "show layer 1"}));
}

TEST_F(Layers, WhatTheBackendDrawsFromChangingDrawsEveryRunAnew) {
  frame(10);
  // The first frame only shows the runs to the cache and the second makes the layers, so it takes
  // both before there is something to make stale.
  frame(10);
  backend.take();
  ++backend.version;  // a picture arrived or was freed, the textures were released
  frame(10);
  // The draw calls are the same as before, yet neither layer is shown: the runs start over as if
  // seen for the first time.
  EXPECT_EQ(backend.take(), (Lines{"picture 7", "rect@10", "rect@500", "rect@700"}));
}

TEST_F(Layers, TheFirstRunIsOpaqueOnlyWhileNothingIsDrawnBeforeIt) {
  frame(10);
  frame(10);
  backend.take();
  frame(10, true);  // the kept opaque layer would hide the box at 300
  // The first run's own calls have not changed, but its layer was made with the ground and cannot
  // be used here. The second layer is clear, so the box at 300 does not affect it.
  EXPECT_EQ(backend.take(), (Lines{"rect@300", "picture 7", "rect@10", "rect@500", "show layer 1"}));
  frame(10, true);
  // Layer 0 is made again, this time without the ground, so that the box at 300 shows through.
  EXPECT_EQ(backend.take(), (Lines{"rect@300", "into layer 0", "picture 7", "rect@10", "back to the port",
                                   "show layer 0", "rect@500", "show layer 1"}));
}

TEST_F(Layers, WithoutLayersEveryRunIsDrawnAsItComes) {
  const Lines direct{"picture 7", "rect@10", "rect@500", "rect@700"};
  backend.layers = false;
  // Three frames, because with layers the second would already draw into them and the third would
  // only show them.
  for (int i = 0; i < 3; ++i) {
    frame(10);
    EXPECT_EQ(backend.take(), direct) << "a backend without layers, frame " << i;
  }
  // The backend offers layers again, so that what follows tests the switch in PortDraw alone.
  backend.layers = true;
  draw.setLayersEnabled(false);
  for (int i = 0; i < 3; ++i) {
    frame(10);
    EXPECT_EQ(backend.take(), direct) << "layers switched off, frame " << i;
  }
}

// ---- which instances make a run ---------------------------------------------------------

struct StillJournal : NullDraw {
  Lines journal;
  void beginStill() override { journal.push_back("["); }
  void endStill() override { journal.push_back("]"); }
  // An instance's default drawing arrives here with its sprite name, which is also the name of its
  // kind, so the journal gives the drawing order between the brackets.
  void sprite(const std::string& name, int, double, double, double, double, double, Color, double) override {
    journal.push_back(name);
  }
};

TEST(StillRuns, ConsecutiveStillInstancesInDrawingOrderMakeOneRun) {
  struct Drawn : Instance {
    Drawn(const char* name, int d, bool s, bool v = true) {
      sprite = name;
      depth = d;
      still = s;
      visible = v;
    }
  };
  Engine e;
  // Listed out of drawing order on purpose: the greatest depth is drawn first, so the order is
  // scene 1000, decor 150, object 100, hidden 50, frame 0, hud -10, logo -110.
  const struct {
    const char* name;
    int depth;
    bool still, visible;
  } kinds[] = {{"hud", -10, false, true},      {"scene", 1000, true, true},  {"decor", 150, false, true},
               {"object", 100, true, true},    {"hidden", 50, false, false}, {"frame", 0, true, true},
               {"logo", -110, true, true}};
  std::vector<std::string> names;
  for (const auto& k : kinds) {
    // k is copied into the factory, because the reference ends with each turn of the loop.
    e.registry.add(k.name, [k] { return std::make_unique<Drawn>(k.name, k.depth, k.still, k.visible); });
    names.push_back(k.name);
  }
  e.rooms.add(room("R", names));
  StillJournal draw;
  Services services;
  services.draw = &draw;
  e.start(services);
  e.frames(1);
  // decor and hud are not still, so each ends the run before it. hidden is not still either, but
  // it is not drawn, and object and frame stay together.
  EXPECT_EQ(draw.journal, (Lines{"[", "scene", "]", "decor", "[", "object", "frame", "]", "hud", "[", "logo", "]"}))
      << "an invisible instance between two still ones does not part them";
}

}  // namespace
}  // namespace hog::test
