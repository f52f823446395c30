// Still drawing kept as layers on the offscreen renderer: a kept layer shows
// what drawing its run anew shows, at zoom 1, zoomed and between the two, and
// no kept layer outlives a change of the camera, of what a still run draws or
// of the pictures it draws from.
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "runtime/pictures/AssetPictures.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// How far two ports are apart: the largest difference of a colour, and the mean.
struct Apart {
  int most = 0;
  double mean = 0;
};
Apart apart(const Pixels& a, const Pixels& b) {
  Apart d;
  long long sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    const int e = std::abs(a.rgba[i] - b.rgba[i]);
    d.most = std::max(d.most, e);
    sum += e;
  }
  d.mean = static_cast<double>(sum) / (a.rgba.size() * 3 / 4);
  return d;
}

// The rounding of the software renderer's blending (a colour times its
// opacity, shifted down by eight bits) falls differently when translucent
// strokes are blended into a layer first: by a few steps at most where they
// lie on one another, on a handful of pixels. A stale or wrongly blended
// layer is off by far more, on whole areas.
constexpr int kMostApart = 4;
constexpr double kMeanApart = 0.1;

// What a frame shows: a scene picture, a ball drawn live, then still balls
// overlapping one another and a frame, all through the camera.
struct Scene {
  View camera;
  int picture = -1;
  double ballX = 420;
  Color ballTint = kWhite;
  int livePicture = -1;  // drawn with the balls, when set
};

// What a picture from the web holds here: the scene file's pixels as they are.
Pixels webPicture(const std::string& assetDir) {
  Pixels p;
  EXPECT_TRUE(pictures::decodeAssetFile(assetDir + "/scene.png", p));
  return p;
}

class Layers : public HeadlessPlatform {
 protected:
  void prepareAssets() override {
    // Soft balls: the colour across, the opacity falling off from the middle.
    // Frames 0 and 1 side by side; a 60 x 60 frame sprite below them.
    const Pixels sheet = paint(120, 100, [](int x, int y) -> Rgba {
      if (y < 40) {
        const double dx = x % 40 - 19.5, dy = y - 19.5, r = std::sqrt(dx * dx + dy * dy);
        const int a = std::clamp(static_cast<int>(255 * (1 - r / 20)), 0, 255);
        return {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(255 - x), x < 40 ? std::uint8_t{60} : std::uint8_t{220},
                static_cast<std::uint8_t>(a)};
      }
      if (x >= 60 || y >= 100) return {0, 0, 0, 0};
      const int edge = std::min({x, y - 40, 59 - x, 99 - y});
      return edge < 6 ? Rgba{200, 160, 40, 255} : Rgba{0, 0, 0, static_cast<std::uint8_t>(std::max(0, 120 - edge * 12))};
    });
    assets.write("sprites/sheet.png", encodePng(sheet));
    assets.write("sprites/index.json", R"({
      "ball": {"sheet": "sheet.png", "x": 0, "y": 0, "w": 40, "h": 40, "frames": 2, "xorigin": 20, "yorigin": 20},
      "frame": {"sheet": "sheet.png", "x": 0, "y": 40, "w": 60, "h": 60}
    })");
    // The scene: a gradient, with a patch of its bottom-left colour, which goes clear.
    const Pixels scene = paint(960, 640, [](int x, int y) -> Rgba {
      if ((x > 600 && x < 700 && y > 100 && y < 160) || (x < 4 && y > 636)) return {10, 20, 30, 255};
      return {static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 3), static_cast<std::uint8_t>((x + y) % 256), 255};
    });
    assets.write("scene.png", encodePng(scene));
  }

  // One frame of the scene through a platform's drawing; the port after it.
  static Pixels draw(desktop::DesktopPlatform& on, const Scene& s) {
    hog::Draw& d = on.draw();
    d.beginFrame({40, 30, 60});
    d.setView(s.camera);
    d.beginStill();
    d.picture(s.picture, 0, 0);
    d.endStill();
    d.sprite("ball", 0, 300, 300);
    d.beginStill();
    for (int i = 0; i < 5; ++i) d.sprite("ball", i % 2, s.ballX + i * 17, 260 + i * 9, 1.5, 1.5, 0, s.ballTint, 0.8);
    if (s.livePicture >= 0) d.picture(s.livePicture, 500, 400, 100, 60);
    d.sprite("frame", 0, 600, 300, 2, 2);
    d.endStill();
    d.endFrame();
    Pixels port;
    EXPECT_TRUE(on.sdlDraw().readPort(port));
    return port;
  }
  // The same scene drawn anew, without layers, on a platform of its own.
  Pixels drawnAnew(const Scene& s, bool withPicture = true) {
    if (!reference) {
      desktop::DesktopOptions options;
      options.headless = true;
      options.audio = false;
      options.assetDir = assets.path();
      options.storageDir = storage.file("reference");
      reference = std::make_unique<desktop::DesktopPlatform>(options);
      reference->draw().setLayersEnabled(false);
      referencePicture = reference->draw().loadPicture("scene.png");
      referenceWebPicture = reference->sdlDraw().reservePicture();
      EXPECT_TRUE(reference->sdlDraw().setPicturePixels(referenceWebPicture, webPicture(assets.path())));
    }
    Scene there = s;
    there.picture = withPicture ? referencePicture : -1;
    there.livePicture = s.livePicture >= 0 ? referenceWebPicture : -1;
    return draw(*reference, there);
  }
  // Three frames: drawn, drawn into the layers, then shown from them.
  Pixels shownFromLayers(const Scene& s) {
    draw(*platform, s);
    draw(*platform, s);
    return draw(*platform, s);
  }

  std::unique_ptr<desktop::DesktopPlatform> reference;
  int referencePicture = -1, referenceWebPicture = -1;
};

TEST_F(Layers, AKeptLayerShowsWhatDrawingAnewShows) {
  const struct {
    const char* what;
    View camera;
  } cameras[] = {
      {"zoom 1", {}},
      {"zoomed in twice", {240, 160, 480, 320}},
      {"between, off the pixel grid", {137.25, 91.5, 611.3, 407.53}},
  };
  Scene s;
  s.picture = platform->draw().loadPicture("scene.png");
  ASSERT_GE(s.picture, 0);
  for (const auto& c : cameras) {
    s.camera = c.camera;
    const Apart d = apart(shownFromLayers(s), drawnAnew(s));
    EXPECT_LE(d.most, kMostApart) << c.what;
    EXPECT_LE(d.mean, kMeanApart) << c.what;
  }
}

TEST_F(Layers, NoKeptLayerOutlivesAChange) {
  const struct {
    const char* what;
    std::function<void(Scene&, desktop::DesktopPlatform&)> change;
    bool pictureAfter = true;
  } changes[] = {
      {"the camera moves", [](Scene& s, desktop::DesktopPlatform&) { s.camera = {100, 50, 480, 320}; }},
      {"a still ball moves", [](Scene& s, desktop::DesktopPlatform&) { s.ballX += 3; }},
      {"a still ball is tinted", [](Scene& s, desktop::DesktopPlatform&) { s.ballTint = kRed; }},
      {"the scene picture is freed", [](Scene& s, desktop::DesktopPlatform& p) { p.draw().freePicture(s.picture); }, false},
      {"the sprite textures are released", [](Scene&, desktop::DesktopPlatform& p) { p.draw().flushTextureCache(); }},
      {"a picture awaited from the web arrives",
       [](Scene& s, desktop::DesktopPlatform& p) {
         ASSERT_TRUE(p.sdlDraw().setPicturePixels(s.livePicture, webPicture(p.files().assetDir())));
       }},
  };
  for (const auto& c : changes) {
    Scene s;
    s.camera = {240, 160, 480, 320};
    s.picture = platform->draw().loadPicture("scene.png");
    const bool awaited = std::string(c.what).find("web") != std::string::npos;
    if (awaited) s.livePicture = platform->sdlDraw().reservePicture();
    Scene before = s;
    before.livePicture = -1;  // a reserved picture draws nothing until it arrives
    EXPECT_LE(apart(shownFromLayers(s), drawnAnew(before)).most, kMostApart) << c.what << ": before";
    c.change(s, *platform);
    for (int frame = 1; frame <= 3; ++frame) {
      const Apart d = apart(draw(*platform, s), drawnAnew(s, c.pictureAfter));
      EXPECT_LE(d.most, kMostApart) << c.what << ", frame " << frame << " after";
      EXPECT_LE(d.mean, kMeanApart) << c.what << ", frame " << frame << " after";
    }
    platform->draw().freePicture(s.picture);
  }
}

}  // namespace
}  // namespace hog::test
