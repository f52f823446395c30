// The game's own pictures: every row filter of the PNGs the generator
// writes decoded as written by the fast way, in the renderer's byte order;
// other PNGs and JPEGs through the careful decoder; damaged files refused by
// both; and the screenshots' PNG read back as it was.
#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "runtime/pictures/AssetPictures.h"
#include "tests/pictures/Encode.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

using pictures::decodeAsset;
using Rgba = std::array<std::uint8_t, 4>;

// Noise, so that every filter meets every case (the Paeth predictor's ties among them).
const Pixels kColours = [] {
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24); };
  return paint(37, 23, [&](int, int) { return Rgba{next(), next(), next(), next()}; });
}();

// The same pixels as B, G, R, A (the alpha 255 when the picture has none).
Pixels asBgra(const Pixels& p, bool alpha) {
  Pixels out = p;
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    std::swap(out.rgba[i], out.rgba[i + 2]);
    if (!alpha) out.rgba[i + 3] = 255;
  }
  out.bgra = true;
  return out;
}

TEST(AssetPictures, EveryRowFilterOfRgbAndRgbaDecodesAsWritten) {
  const struct {
    const char* what;
    int filters;
  } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
                 {"average", PNG_FILTER_AVG}, {"Paeth", PNG_FILTER_PAETH}, {"mixed", PNG_ALL_FILTERS}};
  for (const auto& f : filters) {
    for (const int colourType : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB}) {
      PngShape shape;
      shape.colourType = colourType;
      shape.filters = f.filters;
      Pixels out;
      ASSERT_TRUE(pictures::decodePlainPng(writePng(kColours, shape), out)) << f.what << ", colour type " << colourType;
      const Pixels expected = asBgra(kColours, colourType == PNG_COLOR_TYPE_RGB_ALPHA);
      EXPECT_TRUE(out.bgra);
      EXPECT_EQ(out.w, expected.w);
      EXPECT_EQ(out.h, expected.h);
      EXPECT_TRUE(out.rgba == expected.rgba) << f.what << ", colour type " << colourType;
    }
  }
}

TEST(AssetPictures, OtherShapesAndJpegsComeInTheSameOrder) {
  const Pixels grey = paint(16, 8, [](int x, int) {
    const auto v = static_cast<std::uint8_t>(x < 8 ? 40 : 200);
    return Rgba{v, v, v, 255};
  });
  const Pixels blue = paint(16, 8, [](int, int) { return Rgba{20, 60, 230, 255}; });
  const struct {
    const char* what;
    std::string bytes;
    Rgba topLeft;  // as B, G, R, A
  } cases[] = {
      {"grey PNG", writePng(grey, {PNG_COLOR_TYPE_GRAY}), {40, 40, 40, 255}},
      {"interlaced RGBA PNG", writePng(kColours, {PNG_COLOR_TYPE_RGB_ALPHA, 8, true}),
       {kColours.rgba[2], kColours.rgba[1], kColours.rgba[0], kColours.rgba[3]}},
      {"JPEG", writeJpeg(blue), {230, 60, 20, 255}},
  };
  for (const auto& c : cases) {
    Pixels out;
    EXPECT_FALSE(pictures::decodePlainPng(c.bytes, out)) << c.what << " is not for the fast way";
    ASSERT_TRUE(decodeAsset(c.bytes, out)) << c.what;
    EXPECT_TRUE(out.bgra) << c.what;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out.rgba[k], c.topLeft[k], 3) << c.what << ", byte " << k;
  }
}

TEST(AssetPictures, DamagedFilesAreRefused) {
  const std::string good = writePng(kColours);
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;  // inside the picture data: its checksum no longer matches
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a flipped bit", flipped},
      {"cut short", good.substr(0, good.size() - 40)},
      {"no picture at all", "GIF89a and so on"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    Pixels out;
    EXPECT_FALSE(pictures::decodePlainPng(c.bytes, out)) << c.what;
    EXPECT_FALSE(decodeAsset(c.bytes, out)) << c.what;
    EXPECT_TRUE(out.rgba.empty()) << c.what;
  }
  Pixels out;
  EXPECT_FALSE(pictures::decodeAssetFile("/nonexistent/picture.png", out));
}

TEST(AssetPictures, AScreenshotReadsBackAsItWasInEitherOrder) {
  const auto path = std::filesystem::temp_directory_path() / ("hog-asset-shot-" + std::to_string(::getpid()) + ".png");
  for (const bool bgra : {false, true}) {
    const Pixels written = bgra ? asBgra(kColours, true) : kColours;
    ASSERT_TRUE(pictures::writePng(path.string(), written));
    Pixels back;
    ASSERT_TRUE(pictures::decodeAssetFile(path.string(), back));
    EXPECT_TRUE(back.rgba == asBgra(kColours, true).rgba) << (bgra ? "from B, G, R, A" : "from R, G, B, A");
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(pictures::writePng("/nonexistent/folder/shot.png", kColours));
}

}  // namespace
}  // namespace hog::test
