// Sprites, tiling and glyph fonts drawn from sheets of the asset folder.
#include <array>

#include <gtest/gtest.h>

#include "tests/platform/PlatformFixture.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Color pixel(const Pixels& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * p.w + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

constexpr Color kGreen{0, 255, 0};

class SpriteDraw : public HeadlessPlatform {
 protected:
  // sheet.png, 60 x 24:
  //   spr_box     two 10 x 10 frames from (0, 0): red, then green; origin at the centre
  //   spr_halves  one 10 x 10 frame at (20, 0): left half red, right half green; origin top-left
  //   spr_glyphs  three 10 x 12 frames from (30, 0), "A" "B" "C": A opaque in columns 2..5,
  //               B in all ten, C empty; origin top-left
  //   spr_white   one 10 x 10 frame at (0, 12), white
  void prepareAssets() override {
    const Pixels sheet = paint(60, 24, [](int x, int y) -> Rgba {
      if (y < 10 && x < 10) return {255, 0, 0, 255};
      if (y < 10 && x < 20) return {0, 255, 0, 255};
      if (y < 10 && x < 30) return x < 25 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
      if (y < 12 && x >= 32 && x <= 35) return {255, 255, 255, 255};
      if (y < 12 && x >= 40 && x < 50) return {255, 255, 255, 255};
      if (y >= 12 && y < 22 && x < 10) return {255, 255, 255, 255};
      return {0, 0, 0, 0};
    });
    assets.write("sprites/sheet.png", encodePng(sheet));
    assets.write("sprites/index.json", R"({
      "spr_box": {"sheet": "sheet.png", "x": 0, "y": 0, "w": 10, "h": 10, "frames": 2,
                  "xorigin": 5, "yorigin": 5, "speed": 0, "mask": "bbox"},
      "spr_halves": {"sheet": "sheet.png", "x": 20, "y": 0, "w": 10, "h": 10, "frames": 1,
                     "xorigin": 0, "yorigin": 0, "speed": 0, "mask": "bbox"},
      "spr_glyphs": {"sheet": "sheet.png", "x": 30, "y": 0, "w": 10, "h": 12, "frames": 3,
                     "xorigin": 0, "yorigin": 0, "speed": 0, "mask": "bbox"},
      "spr_white": {"sheet": "sheet.png", "x": 0, "y": 12, "w": 10, "h": 10, "frames": 1,
                    "xorigin": 0, "yorigin": 0, "speed": 0, "mask": "bbox"}
    })");
  }
};

TEST_F(SpriteDraw, FramesScaleFlipAndRotateAroundTheOrigin) {
  ASSERT_NE(platform->sprites().find("spr_box"), nullptr);
  const Pixels port = frame([](hog::Draw& d) {
    d.sprite("spr_box", 1, 100, 100, 2, 2, 0, kWhite, 1);     // green, 90..110
    d.sprite("spr_box", 2, 300, 100, 1, 1, 0, kWhite, 1);     // frame numbers wrap: red
    d.sprite("spr_halves", 0, 200, 200, -1, 1, 0, kWhite, 1);  // mirrored: 190..200, green then red
    d.sprite("spr_halves", 0, 400, 400, 2, 1, 90, kWhite, 1);  // turned up: 400..410, 380..400
  });
  EXPECT_EQ(pixel(port, 91, 91), kGreen);
  EXPECT_EQ(pixel(port, 108, 108), kGreen);
  EXPECT_EQ(pixel(port, 111, 100), kBlack);
  EXPECT_EQ(pixel(port, 300, 100), kRed);
  EXPECT_EQ(pixel(port, 191, 205), kGreen);
  EXPECT_EQ(pixel(port, 198, 205), kRed);
  EXPECT_EQ(pixel(port, 201, 205), kBlack);
  EXPECT_EQ(pixel(port, 405, 398), kRed);    // the left half now lies at the bottom
  EXPECT_EQ(pixel(port, 405, 382), kGreen);
  EXPECT_EQ(pixel(port, 405, 402), kBlack);
  EXPECT_EQ(pixel(port, 415, 395), kBlack);
}

TEST_F(SpriteDraw, AScaledSpriteIsFilteredNotBlocky) {
  // The hint's highlight: a sprite drawn larger by half, tinted red. The
  // glyph "A" is a white bar in columns 2..5 of its frame, clear around it.
  const Pixels port = frame([](hog::Draw& d) { d.sprite("spr_glyphs", 0, 100, 100, 1.5, 1.5, 0, kRed, 1); });
  EXPECT_EQ(pixel(port, 106, 106), kRed);
  int steps = 0;  // shades between the ground and the tint along the bar's sides
  for (int x = 100; x < 115; ++x) {
    const Color c = pixel(port, x, 106);
    steps += c.r > 10 && c.r < 245 && c.g == 0;
  }
  EXPECT_GE(steps, 2) << "the sides are hard steps";
}

TEST_F(SpriteDraw, AReleasedTextureComesBackFromTheKeptPixelsUntilMemoryRunsShort) {
  const auto red = [&] {
    return pixel(frame([](hog::Draw& d) { d.sprite("spr_white", 0, 0, 0, 1, 1, 0, kRed, 1); }), 5, 5);
  };
  ASSERT_EQ(red(), kRed);
  assets.write("sprites/sheet.png", "");  // a sheet read again from the disk would be gone
  recorder().flushTextureCache();
  EXPECT_EQ(red(), kRed) << "the sheet was decoded again";
  platform->releaseMemory();
  EXPECT_EQ(red(), kBlack) << "the decoded sheet was kept";
}

TEST_F(SpriteDraw, TintAndOpacity) {
  const Pixels port = frame([](hog::Draw& d) {
    d.sprite("spr_white", 0, 0, 0, 1, 1, 0, kBlue, 1);
    d.sprite("spr_white", 0, 20, 0, 1, 1, 0, kWhite, 0.5);
    d.sprite("spr_white", 0, 40, 0, 1, 1, 0, kWhite, 0);
  });
  EXPECT_EQ(pixel(port, 5, 5), kBlue);
  EXPECT_NEAR(pixel(port, 25, 5).r, 127, 2);
  EXPECT_EQ(pixel(port, 45, 5), kBlack);
}

TEST_F(SpriteDraw, TiledCoversTheWholeViewAlignedToItsStart) {
  const Pixels port = frame([](hog::Draw& d) { d.tiled("spr_halves", 0, 3, 0); });
  EXPECT_EQ(pixel(port, 0, 0), kGreen);  // the tile starting at x -7 shows its right half
  EXPECT_EQ(pixel(port, 3, 0), kRed);
  EXPECT_EQ(pixel(port, 8, 639), kGreen);
  EXPECT_EQ(pixel(port, 955, 639), kRed);    // the last tile, 953..963, reaches the corner
  EXPECT_EQ(pixel(port, 959, 639), kGreen);
}

TEST_F(SpriteDraw, GlyphFontsArePackedByTheirOpaqueColumns) {
  hog::Draw& draw = recorder();
  const std::string font = draw.addSpriteFont("spr_glyphs", 'A', 2);
  EXPECT_EQ(draw.textWidth(font, "A"), 4);
  EXPECT_EQ(draw.textWidth(font, "AB"), 4 + 2 + 10);
  EXPECT_EQ(draw.textWidth(font, "ABC"), 4 + 2 + 10 + 2 + 3);  // an empty glyph is a third of its frame
  EXPECT_EQ(draw.textWidth(font, "AzB"), 16);                   // characters it lacks are left out
  EXPECT_EQ(draw.textWidth(font, "A#B"), 10);
  EXPECT_EQ(draw.textHeight(font, "A#B"), 24);
  EXPECT_EQ(draw.fontPointSize(font), 12);

  TextStyle style;
  style.font = font;
  style.color = kBlue;
  const Pixels port = frame([&](hog::Draw& d) { d.text(400, 300, "AB", style); });
  int first = kPortWidth, last = -1;
  for (int x = 0; x < kPortWidth; ++x)
    if (pixel(port, x, 305) == kBlue) {
      first = std::min(first, x);
      last = std::max(last, x);
    }
  EXPECT_EQ(first, 400);
  EXPECT_EQ(last, 415);
  EXPECT_EQ(pixel(port, 404, 305), kBlack);  // the gap between the glyphs
}

}  // namespace
}  // namespace hog::test
