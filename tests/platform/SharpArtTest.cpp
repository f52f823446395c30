// The sharper copies of sheets and pictures (NAME@2x.EXT): drawn enlarged,
// a sprite or picture comes from its copy, in the same port rectangle as
// from its own pixels; at its own size, or without a copy, from its own.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/pictures/AssetWorker.h"
#include "runtime/sdl/SdlDraw.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

Color pixel(const Pixels& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * p.w + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

constexpr Color kGreen{0, 255, 0};

// A picture of one colour, its bottom-left pixel black (the colour key of a picture).
Pixels plain(int w, int h, Color c) {
  return paint(w, h, [&](int x, int y) -> std::array<std::uint8_t, 4> {
    if (x == 0 && y == h - 1) return {0, 0, 0, 255};
    return {c.r, c.g, c.b, 255};
  });
}

class SharpArtDraw : public HeadlessPlatform {
 protected:
  // sheet.png: spr_box, one 10 x 10 red frame at (10, 0), origin at its
  // centre; sheet@2x.png the same sheet at twice the size, green. solo.png:
  // spr_solo, red, with no sharper copy. pic.png 20 x 20 red, pic@2x.png 40 x 40 green.
  void prepareAssets() override {
    assets.write("sprites/sheet.png", encodePng(plain(20, 10, kRed)));
    assets.write("sprites/sheet@2x.png", encodePng(plain(40, 20, kGreen)));
    assets.write("sprites/solo.png", encodePng(plain(10, 10, kRed)));
    assets.write("sprites/index.json", R"({
      "spr_box": {"sheet": "sheet.png", "x": 10, "y": 0, "w": 10, "h": 10, "frames": 1,
                  "xorigin": 5, "yorigin": 5, "speed": 0, "mask": "bbox"},
      "spr_solo": {"sheet": "solo.png", "x": 0, "y": 0, "w": 10, "h": 10, "frames": 1,
                   "xorigin": 5, "yorigin": 5, "speed": 0, "mask": "bbox"}
    })");
    assets.write("pic.png", encodePng(plain(20, 20, kRed)));
    assets.write("pic@2x.png", encodePng(plain(40, 40, kGreen)));
    assets.write("fonts/index.json", R"({ "default": {"file": "Sans.ttf", "size": 18} })");
    assets.write("fonts/Sans.ttf", TempDir().read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  }

  // One frame through a camera of the given width (960: zoom 1, 480: twice), the room from (0, 0).
  Pixels through(double cameraWidth, const std::function<void(hog::Draw&)>& body) {
    hog::Draw& draw = recorder();
    draw.beginFrame(kBlack);
    draw.setView({0, 0, cameraWidth, cameraWidth * 2 / 3});
    body(draw);
    draw.endFrame();
    Pixels port;
    EXPECT_TRUE(platform->sdlDraw().readPort(port));
    return port;
  }
};

TEST_F(SharpArtDraw, EnlargedSpritesAndPicturesComeFromTheirCopyInTheSameRectangle) {
  const int picture = recorder().loadPicture("pic.png");
  ASSERT_GE(picture, 0);
  const struct {
    const char* what;
    double camera;  // its width
    std::function<void(hog::Draw&)> draw;
    int x, y;       // a port pixel inside the drawing
    Color expected;
    int portScale = 1;  // 2: a dense screen's port, its pixels twice the units
  } cases[] = {
      {"a sprite at its size", 960, [](hog::Draw& d) { d.sprite("spr_box", 0, 100, 100, 1, 1, 0, kWhite, 1); }, 100, 100, kRed},
      {"a sprite zoomed in twice", 480, [](hog::Draw& d) { d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1); }, 100, 100, kGreen},
      {"...its rectangle's corner", 480, [](hog::Draw& d) { d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1); }, 91, 91, kGreen},
      {"...and beyond it", 480, [](hog::Draw& d) { d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1); }, 111, 100, kBlack},
      {"a sprite scaled up, mirrored", 960, [](hog::Draw& d) { d.sprite("spr_box", 0, 100, 100, -1.5, 1.5, 0, kWhite, 1); }, 100, 100, kGreen},
      {"a sprite scaled down", 480, [](hog::Draw& d) { d.sprite("spr_box", 0, 50, 50, 0.5, 0.5, 0, kWhite, 1); }, 100, 100, kRed},
      {"a sheet without a copy", 480, [](hog::Draw& d) { d.sprite("spr_solo", 0, 50, 50, 1, 1, 0, kWhite, 1); }, 100, 100, kRed},
      {"a picture at its size", 960, [&](hog::Draw& d) { d.picture(picture, 200, 200, -1, -1); }, 210, 210, kRed},
      {"a picture zoomed in twice", 480, [&](hog::Draw& d) { d.picture(picture, 100, 100, -1, -1); }, 238, 202, kGreen},
      {"...beyond its rectangle", 480, [&](hog::Draw& d) { d.picture(picture, 100, 100, -1, -1); }, 241, 220, kBlack},
      {"...its copy keyed out like it", 480, [&](hog::Draw& d) { d.picture(picture, 100, 100, -1, -1); }, 200, 239, kBlack},
      {"a picture at its size on a dense port", 960, [&](hog::Draw& d) { d.picture(picture, 200, 200, -1, -1); }, 438, 402, kGreen, 2},
      {"...beyond its rectangle", 960, [&](hog::Draw& d) { d.picture(picture, 200, 200, -1, -1); }, 441, 420, kBlack, 2},
      {"...its copy keyed out like it", 960, [&](hog::Draw& d) { d.picture(picture, 200, 200, -1, -1); }, 400, 439, kBlack, 2},
      {"a picture shrunk to half on a dense port", 960, [&](hog::Draw& d) { d.picture(picture, 200, 200, 10, 10); }, 405, 405, kRed, 2},
  };
  for (const auto& c : cases) {
    platform->sdlDraw().setPortScale(c.portScale);
    EXPECT_EQ(pixel(through(c.camera, c.draw), c.x, c.y), c.expected) << c.what;
  }
}

TEST_F(SharpArtDraw, WithoutSharpArtOrWithADamagedCopyTheOwnPixelsAreDrawn) {
  const auto zoomedBox = [&] {
    return pixel(through(480, [](hog::Draw& d) { d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1); }), 100, 100);
  };
  platform->sdlDraw().setSharpArt(nullptr);
  EXPECT_EQ(zoomedBox(), kRed) << "sharp art off";
  platform->sdlDraw().setSharpArt(std::make_unique<pictures::WhenDrawnDecoding>());
  assets.write("sprites/sheet@2x.png", "not a picture");
  EXPECT_EQ(zoomedBox(), kRed) << "a damaged copy";
  assets.write("sprites/sheet@2x.png", encodePng(plain(40, 20, kGreen)));
  EXPECT_EQ(zoomedBox(), kRed) << "asked for once";
  platform->sdlDraw().filesArrived();
  EXPECT_EQ(zoomedBox(), kGreen) << "looked for again when files came";
  assets.write("sprites/sheet@2x.png", encodePng(plain(40, 20, kBlue)));
  platform->sdlDraw().filesArrived();
  EXPECT_EQ(zoomedBox(), kGreen) << "a copy that is in stays";
  recorder().flushTextureCache();
  EXPECT_EQ(zoomedBox(), kBlue) << "asked for again once the textures were released";
}

TEST_F(SharpArtDraw, AheadTheCopiesArriveFromTheWorkerAndAreDrawnThen) {
  platform->sdlDraw().setSharpArt(std::make_unique<pictures::AssetWorker>());
  const int picture = recorder().loadPicture("pic.png");  // asks for its copy at once
  ASSERT_GE(picture, 0);
  const auto zoomed = [&] {
    const Pixels port = through(480, [&](hog::Draw& d) {
      d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1);
      d.picture(picture, 100, 100, -1, -1);
    });
    return std::pair{pixel(port, 100, 100), pixel(port, 230, 230)};
  };
  std::pair<Color, Color> seen = zoomed();
  for (int tries = 0; tries < 500 && seen != std::pair{kGreen, kGreen}; ++tries) {
    EXPECT_TRUE(seen.first == kRed || seen.first == kGreen);  // never anything else while it comes
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = zoomed();
  }
  EXPECT_EQ(seen.first, kGreen) << "the sheet's copy";
  EXPECT_EQ(seen.second, kGreen) << "the picture's copy";
  recorder().freePicture(picture);  // its copy goes with it
  EXPECT_EQ(pixel(through(480, [&](hog::Draw& d) { d.picture(picture, 100, 100, -1, -1); }), 230, 230), kBlack);
}

// A driver that decodes beside the frame loop when the test says: what it
// is given waits until `finishAll`, as a thread's or the browser's decodes
// wait to be taken.
class HeldDecoding : public pictures::AssetDecoding {
 public:
  bool ahead() const override { return true; }
  void submit(int id, std::string path, Finish finish) override {
    submitted.push_back(path);
    held_.push_back({id, std::move(path), std::move(finish)});
  }
  std::vector<pictures::DecodedAsset> takeFinished() override { return std::exchange(done_, {}); }
  void finishAll() {
    for (const Held& h : held_) done_.push_back(pictures::decodeNow(h.id, h.path, h.finish));
    held_.clear();
  }
  std::vector<std::string> submitted;

 private:
  struct Held {
    int id;
    std::string path;
    Finish finish;
  };
  std::vector<Held> held_;
  std::vector<pictures::DecodedAsset> done_;
};

TEST_F(SharpArtDraw, AheadACopyOnItsWayIsAskedForOnceAndDrawnFromTheFrameAfterItIsIn) {
  auto owned = std::make_unique<HeldDecoding>();
  HeldDecoding& held = *owned;
  platform->sdlDraw().setSharpArt(std::move(owned));
  const int picture = recorder().loadPicture("pic.png");  // asks for its copy at once
  ASSERT_GE(picture, 0);
  const auto zoomed = [&] {
    const Pixels port = through(480, [&](hog::Draw& d) {
      d.sprite("spr_box", 0, 50, 50, 1, 1, 0, kWhite, 1);  // the sheet's first use asks for its copy
      d.picture(picture, 100, 100, -1, -1);
    });
    return std::pair{pixel(port, 100, 100), pixel(port, 230, 230)};
  };
  EXPECT_EQ(zoomed(), std::pair(kRed, kRed)) << "on their way";
  EXPECT_EQ(held.submitted.size(), 2u);
  platform->sdlDraw().filesArrived();
  EXPECT_EQ(zoomed(), std::pair(kRed, kRed)) << "files came meanwhile";
  EXPECT_EQ(held.submitted.size(), 2u) << "copies on their way are not asked for again";
  EXPECT_EQ(platform->sdlDraw().sharpComing(), 2u);
  held.finishAll();
  EXPECT_EQ(zoomed(), std::pair(kGreen, kGreen)) << "taken at the next frame's start";
  EXPECT_EQ(platform->sdlDraw().sharpComing(), 0u);
  EXPECT_EQ(pixel(through(480, [&](hog::Draw& d) { d.picture(picture, 100, 100, -1, -1); }), 200, 239), kBlack)
      << "its copy keyed out on the way";

  // Another driver while a copy is on its way: the copy is asked of it.
  const int second = recorder().loadPicture("pic.png");
  EXPECT_EQ(held.submitted.size(), 3u);
  platform->sdlDraw().setSharpArt(std::make_unique<pictures::WhenDrawnDecoding>());
  EXPECT_EQ(pixel(through(480, [&](hog::Draw& d) { d.picture(second, 100, 100, -1, -1); }), 230, 230), kGreen);
}

// A dense screen: the port at twice its pixels, what is drawn in the same units.
TEST_F(SharpArtDraw, ADensePortDrawsTheSameUnitsAtTwiceThePixels) {
  const auto drawn = [&] {
    return through(960, [](hog::Draw& d) {
      d.sprite("spr_box", 0, 100, 100, 1, 1, 0, kWhite, 1);   // its copy, 95..105 in units
      d.sprite("spr_solo", 0, 200, 100, 1, 1, 0, kWhite, 1);  // no copy: its own pixels, enlarged
      d.rect(300, 300, 310, 310, kBlue, false, 1);
    });
  };
  platform->sdlDraw().setPortScale(2);
  const Pixels dense = drawn();
  ASSERT_EQ(dense.w, 1920);
  ASSERT_EQ(dense.h, 1280);
  EXPECT_EQ(pixel(dense, 200, 200), kGreen);
  EXPECT_EQ(pixel(dense, 191, 191), kGreen);
  EXPECT_EQ(pixel(dense, 211, 200), kBlack);
  EXPECT_EQ(pixel(dense, 400, 200), kRed);
  EXPECT_EQ(pixel(dense, 601, 601), kBlue);
  EXPECT_EQ(pixel(dense, 618, 618), kBlue);
  EXPECT_EQ(pixel(dense, 621, 621), kBlack);
  platform->sdlDraw().setPortScale(1);
  const Pixels own = drawn();
  ASSERT_EQ(own.w, 960);
  EXPECT_EQ(pixel(own, 100, 100), kRed);
  EXPECT_EQ(pixel(own, 305, 305), kBlue);
}

TEST_F(SharpArtDraw, ADensePortRendersTextAtTwiceItsSizeInTheSameRoom) {
  // The columns of ink of a line, in port units, and the share of its ink
  // that is full: a run rendered at twice the size has solid strokes where
  // one enlarged has the same share of soft edges as at its size (about 0.55
  // against 0.3 here).
  const auto inked = [&](int scale) {
    platform->sdlDraw().setPortScale(scale);
    const Pixels port = through(960, [](hog::Draw& d) { d.text(100, 100, "Score 12345", {"default", kWhite}); });
    int left = port.w, right = -1, inked = 0, full = 0;
    for (int x = 0; x < port.w; ++x)
      for (int y = 0; y < port.h; ++y)
        if (const Color c = pixel(port, x, y); c.r > 0) {
          left = std::min(left, x), right = std::max(right, x);
          ++inked, full += c.r >= 250;
        }
    return std::tuple{left / scale, (right + 1) / scale, static_cast<double>(full) / inked};
  };
  const auto [left1, right1, full1] = inked(1);
  const auto [left2, right2, full2] = inked(2);
  ASSERT_LT(left1, right1);
  EXPECT_NEAR(left2, left1, 2);
  EXPECT_NEAR(right2 - left2, right1 - left1, (right1 - left1) / 20 + 2);  // the same width, give or take the hinting
  EXPECT_GT(full2, full1 * 1.4) << "rendered at twice the size, not the same pixels enlarged";
}

}  // namespace
}  // namespace hog::test
