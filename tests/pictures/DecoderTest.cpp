// The strict decoder of pictures from the web: every shape of PNG and JPEG
// read as it was written, anything else, damaged or too large refused with
// a reason, its limits, and the shrinking of large pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "runtime/pictures/PictureDecoder.h"
#include "tests/pictures/Corpus.h"
#include "tests/pictures/Encode.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

using pictures::decode;
using pictures::Limits;
using Rgba = std::array<std::uint8_t, 4>;

// Runs the decoder on pictures encoded on the spot, on files from the corpus and on deliberately
// broken bytes, and compares the pixels or the error text with what went in. The helpers paint
// sources, damage single chunks and read back one pixel from the rows of R, G, B, A bytes. The
// tests go from faithful reading through refusals, limits and stopping to shrinking, where
// shrinkToFit is both checked on its own and used as the measure for pictures that decode shrinks
// itself.
Rgba at(const Pixels& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.w + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

// Colours that a JPEG keeps within a few steps.
Pixels gradient(int w, int h) {
  // Both sides must be at least 2, as the divisors are w - 1 and h - 1. The ramp runs from 0 to
  // 255 inclusive: with w = 24, x = 5 gives 5 * 255 / 23 = 55.
  return paint(w, h, [&](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)), 128, 255};
  });
}

TEST(PictureDecoder, ReadsEveryShapeOfPngAndJpegAsWritten) {
  const Pixels colours = paint(24, 10, [](int x, int y) {
    // The factors keep the samples within a byte (23 * 10 = 230, 9 * 20 = 180), and the alpha
    // differs from column to column, so a dropped or shifted alpha shows.
    return Rgba{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 20), 77,
                static_cast<std::uint8_t>(255 - x)};
  });
  const Pixels greys = paint(24, 10, [](int x, int) {
    // Just black and white, which even a 1-bit sample holds exactly, so the low-depth rows below
    // can demand equality.
    const auto v = static_cast<std::uint8_t>(x < 12 ? 0 : 255);
    return Rgba{v, v, v, 255};
  });
  // The braces after a picture give PNG's colour type (0 grey, 2 RGB, 3 palette, 4 grey with
  // alpha, 6 RGBA), the bits a sample and whether it is interlaced: {4, 16, true} is interlaced
  // grey with alpha at 16 bits.
  const struct {
    const char* what;
    std::string bytes;
    // The JPEG rows bind this to a temporary gradient. Brace initialisation of an aggregate
    // extends that temporary's life to that of the table, which a constructor taking a reference
    // would not do.
    const Pixels& source;
    // Without exact, a colour may be off by up to 12, for JPEG's losses. Without keepsAlpha, the
    // alpha must read 255 whatever the source had.
    bool exact, keepsAlpha;
  } cases[] = {
      {"RGBA", writePng(colours), colours, true, true},
      {"RGB", writePng(colours, {2}), colours, true, false},
      {"RGBA, 16 bits a sample", writePng(colours, {6, 16}), colours, true, true},
      {"RGB, interlaced", writePng(colours, {2, 8, true}), colours, true, false},
      {"grey, 1 bit", writePng(greys, {0, 1}), greys, true, false},
      {"grey, interlaced", writePng(greys, {0, 8, true}), greys, true, false},
      {"grey and alpha, 16 bits, interlaced", writePng(greys, {4, 16, true}), greys, true, true},
      {"palette of 2 bits", writePng(greys, {3, 2}), greys, true, false},
      {"JPEG", writeJpeg(gradient(24, 10)), gradient(24, 10), false, false},
      {"progressive JPEG", writeJpeg(gradient(24, 10), {true}), gradient(24, 10), false, false},
      {"grey JPEG", writeJpeg(greys, {false, true}), greys, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pictures::Decoded d = decode(c.bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.pixels.w, 24);
    ASSERT_EQ(d.pixels.h, 10);
    // Steps of 3 and 5 sample 20 of the 240 pixels, among them the last row, and x = 10 and 15 lie
    // on either side of the grey picture's edge at 12.
    for (int y = 0; y < 10; y += 3)
      for (int x = 0; x < 24; x += 5) {
        const Rgba want = at(c.source, x, y), got = at(d.pixels, x, y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], c.exact ? 0 : 12) << x << "," << y;
        EXPECT_EQ(got[3], c.keepsAlpha ? want[3] : 255) << x << "," << y;
      }
  }
}

TEST(PictureDecoder, APaletteEntryMadeTransparentStaysTransparent) {
  const Pixels p = paint(4, 1, [](int x, int) { return Rgba{static_cast<std::uint8_t>(x * 64), 0, 0, 255}; });
  const pictures::Decoded d = decode(writePng(p, {3, 8, false, true}));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(at(d.pixels, 0, 0)[3], 0);
  // Pixel 1 was painted (64, 0, 0), but a palette picture shows the colour of its entry, here the
  // grey 85 that the encoder put there. Its alpha of 255 shows that the transparency stays with
  // entry 0.
  EXPECT_EQ(at(d.pixels, 1, 0), (Rgba{85, 85, 85, 255}));
}

// The bytes of a PNG with one chunk's data changed, its checksum left as it was.
std::string damagedChunk(std::string png, const char* type) {
  // The type must occur in the bytes, and its first occurrence must be the chunk meant. A type is
  // four bytes long, so at + 4 is the first byte of the data.
  const std::size_t at = png.find(type);
  png[at + 4] = static_cast<char>(png[at + 4] ^ 0x01);
  return png;
}

std::string withChunkAfterHeader(std::string png, const std::string& chunk) {
  // 8 bytes of signature, then 4 of length, 4 of type, 13 of data and 4 of checksum make 33. PNG
  // wants IHDR first, so an earlier place would spoil the file for another reason than the one
  // tested.
  png.insert(33, chunk);  // after the signature and IHDR
  return png;
}

TEST(PictureDecoder, RefusesWhatIsNoWholePngOrJpeg) {
  const std::string png = writePng(gradient(40, 30));
  const std::string jpeg = writeJpeg(gradient(40, 30));
  // 0x7530 is 30000. The header is built anew with pngChunk, so that the size is refused and not a
  // stale checksum; the explicit 13 keeps the zero bytes, at which a plain literal would end.
  const std::string hugePng = png.substr(0, 8) +
                              pngChunk("IHDR", std::string("\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 13)) +
                              png.substr(33);  // 30000 x 30000, its pixels those of 40 x 30
  std::string hugeJpeg = jpeg;
  // After the two marker bytes come two of length and one of precision, so height and width start
  // at +5, two bytes each; 0x1388 is 5000. JPEG headers carry no checksum, so overwriting in place
  // is enough.
  const std::size_t frame = hugeJpeg.find("\xFF\xC0");
  hugeJpeg.replace(frame + 5, 4, "\x13\x88\x13\x88");  // SOF0: 5000 x 5000
  std::string jpegWithJunk = jpeg;
  jpegWithJunk.insert(jpeg.size() / 2, "junk in the middle");
  // Two rows cut off exactly the closing piece: 12 bytes are PNG's empty IEND chunk (length, type,
  // checksum), 2 bytes are JPEG's end marker. All the picture data is still there, and the file
  // must be refused even so.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;  // part of the error
  } cases[] = {
      {"nothing", "", "neither a PNG nor a JPEG"},
      {"a GIF", "GIF89a\x01\0\x01\0\x80\0\0", "neither a PNG nor a JPEG"},
      {"a page", "<html>moved</html>", "neither a PNG nor a JPEG"},
      {"an SVG behind a JPEG header", corpusPicture("svg-behind-jpeg-header.jpg"), "JPEG: "},
      {"an IDAT length with a flipped bit", corpusPicture("idat-length-bit-flipped.png"), "PNG: "},
      {"a PNG cut in its pixels", png.substr(0, png.size() / 2), "ends early"},
      {"a PNG without its end", png.substr(0, png.size() - 12), "ends early"},
      {"a PNG signature alone", png.substr(0, 8), "ends early"},
      {"a PNG with damaged pixel data", damagedChunk(png, "IDAT"), "PNG: "},
      {"a PNG with a damaged comment", withChunkAfterHeader(png, damagedChunk(pngChunk("tEXt", std::string("Comment\0hi", 10)), "tEXt")), "CRC"},
      {"a PNG with an unknown critical chunk", withChunkAfterHeader(png, pngChunk("ABCD", "xyz")), "ABCD"},
      {"a PNG of 30000 x 30000", hugePng, "30000 x 30000 is too large"},
      {"a JPEG of 5000 x 5000", hugeJpeg, "5000 x 5000 is too large"},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), "JPEG: "},
      {"a JPEG without its end", jpeg.substr(0, jpeg.size() - 2), "JPEG: "},
      {"a JPEG with junk in its data", jpegWithJunk, "JPEG: "},
      {"a CMYK JPEG", writeJpeg(gradient(8, 8), {false, false, true}), "CMYK"},
  };
  for (const auto& c : cases) {
    const pictures::Decoded d = decode(c.bytes);
    EXPECT_FALSE(d.ok()) << c.what;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.what << ": " << d.error;
    // A refusal hands back no pixels, not even the rows decoded before the damage was met.
    EXPECT_TRUE(d.pixels.rgba.empty()) << c.what;
  }
}

TEST(PictureDecoder, KeepsToItsLimits) {
  const std::string progressive = writeJpeg(gradient(64, 64), {true});
  // A progressive JPEG is refined scan by scan, so its coefficients are held for the whole
  // picture. At 64 x 64 they take 1/64 of this, about 13 KiB, which is why the small one passes
  // under the same 64 KiB.
  const std::string largeProgressive = writeJpeg(gradient(512, 512), {true});  // 0.8 MiB of coefficients
  const std::string baseline = writeJpeg(gradient(64, 64));
  const std::string png = writePng(gradient(64, 64));
  Limits fewScans;
  // The baseline picture passes under this same limit, which shows that the number of scans is
  // what gets the progressive one refused.
  fewScans.maxJpegScans = 2;
  Limits littleMemory;
  littleMemory.maxDecoderBytes = 64 << 10;
  Limits fewPixels;
  // 4095, one less than the 4096 pixels of the test pictures.
  fewPixels.maxPixels = 64 * 64 - 1;
  const struct {
    const char* what;
    const std::string& bytes;
    const Limits& limits;
    bool ok;
  } cases[] = {
      {"progressive JPEG, 2 scans at most", progressive, fewScans, false},
      {"baseline JPEG, 2 scans at most", baseline, fewScans, true},
      {"progressive JPEG of 512 x 512 in 64 KiB of decoder memory", largeProgressive, littleMemory, false},
      {"progressive JPEG of 64 x 64 in 64 KiB", progressive, littleMemory, true},
      {"PNG one pixel over the limit", png, fewPixels, false},
      {"JPEG one pixel over the limit", baseline, fewPixels, false},
  };
  for (const auto& c : cases) {
    const pictures::Decoded d = decode(c.bytes, c.limits);
    EXPECT_EQ(d.ok(), c.ok) << c.what << ": " << d.error;
  }
}

TEST(PictureDecoder, StopsBetweenRowsWhenToldTo) {
  for (const std::string& bytes : {writePng(gradient(64, 256)), writeJpeg(gradient(64, 256))}) {
    int asked = 0;
    // The callback returns true to go on. This one agrees each time and just counts how often it
    // is asked.
    const pictures::Decoded whole = decode(bytes, {}, [&] { return ++asked > 0; });
    ASSERT_TRUE(whole.ok()) << whole.error;
    EXPECT_GE(asked, 256 / 16);  // at least every 16 rows

    asked = 0;
    // Agrees at the first two calls and declines at the third. A final count of 3 also shows that
    // decoding does not ask again after a no.
    const pictures::Decoded stopped = decode(bytes, {}, [&] { return ++asked < 3; });
    EXPECT_FALSE(stopped.ok());
    EXPECT_NE(stopped.error.find("abandoned"), std::string::npos) << stopped.error;
    EXPECT_EQ(asked, 3);
  }
}

TEST(PictureDecoder, ShrinksALargePictureToFitThePortKeepingItsShape) {
  const pictures::Decoded large = decode(corpusPicture("large-4096.png"));
  ASSERT_TRUE(large.ok()) << large.error;
  EXPECT_EQ(large.pixels.w, 640);
  EXPECT_EQ(large.pixels.h, 640);

  // Shrunk row by row as they are decoded, or after all the passes of an
  // interlaced picture: the same pixels as the whole picture shrunk.
  const Pixels source = paint(90, 60, [](int x, int y) {
    // Red follows x, green y and blue both, while the alpha changes by row, so mixed-up rows or a
    // wrong opacity weight would alter the result.
    return Rgba{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>(x ^ y),
                static_cast<std::uint8_t>(255 - y)};
  });
  Limits small;
  // The width is the tighter bound for 90 x 60: 40 / 90 gives a height of 26.67, rounded to 27.
  small.fitWidth = 40;
  small.fitHeight = 40;
  for (const PngShape& shape : {PngShape{}, PngShape{6, 8, true}}) {
    const pictures::Decoded d = decode(writePng(source, shape), small);
    ASSERT_TRUE(d.ok()) << d.error;
    const Pixels whole = pictures::shrinkToFit(source, 40, 40);
    EXPECT_EQ(d.pixels.w, 40);
    EXPECT_EQ(d.pixels.h, 27);
    EXPECT_EQ(d.pixels.rgba, whole.rgba) << (shape.interlaced ? "interlaced" : "in rows");
  }
  const pictures::Decoded jpeg = decode(writeJpeg(gradient(90, 60)), small);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error;
  EXPECT_EQ(jpeg.pixels.w, 40);
  EXPECT_EQ(jpeg.pixels.h, 27);

  // The smaller of the two ratios sets the scale: 2000 x 500 takes 960 / 2000 = 0.48 and becomes
  // 960 x 240. For 1 x 5000 the scale is 0.128, which would round the width to 0, so a side is
  // kept at 1 or more.
  const struct {
    int w, h, fitW, fitH, wantW, wantH;
  } cases[] = {
      {2000, 500, 960, 640, 960, 240},
      {500, 2000, 960, 640, 160, 640},
      {960, 640, 960, 640, 960, 640},  // fits already
      {1, 5000, 960, 640, 1, 640},
  };
  for (const auto& c : cases) {
    const Pixels p = pictures::shrinkToFit(paint(c.w, c.h, [](int, int) { return Rgba{9, 9, 9, 255}; }), c.fitW, c.fitH);
    EXPECT_EQ(p.w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(p.h, c.wantH) << c.w << "x" << c.h;
    // The far corner is where an area reaching past the picture would show, as a value other than
    // 9.
    EXPECT_EQ(at(p, p.w - 1, p.h - 1), (Rgba{9, 9, 9, 255}));
  }
}

TEST(PictureDecoder, AShrunkPixelIsTheAverageOfItsAreaWeightedByOpacity) {
  // Black and white columns average to grey; a transparent red pixel next
  // to an opaque blue one leaves blue at half opacity, not a dark purple.
  const Pixels stripes = paint(4, 2, [](int x, int) {
    const auto v = static_cast<std::uint8_t>(x % 2 ? 255 : 0);
    return Rgba{v, v, v, 255};
  });
  // (0 + 255) / 2 is 127.5, rounded up to 128.
  EXPECT_EQ(at(pictures::shrinkToFit(stripes, 2, 2), 0, 0), (Rgba{128, 128, 128, 255}));
  const Pixels edge = paint(2, 1, [](int x, int) { return x == 0 ? Rgba{255, 0, 0, 0} : Rgba{0, 0, 255, 255}; });
  // Colour is weighted by alpha: red counts 255 * 0, blue 255 * 255, and division by the alpha sum
  // of 255 leaves pure blue. The alpha itself is a plain average, 127.5 rounded to 128.
  EXPECT_EQ(at(pictures::shrinkToFit(edge, 1, 1), 0, 0), (Rgba{0, 0, 255, 128}));
  // A wholly transparent area keeps its colour (filtering blends it in at edges).
  const Pixels clear = paint(2, 1, [](int x, int) { return x == 0 ? Rgba{255, 0, 0, 0} : Rgba{0, 0, 255, 0}; });
  // Here the alpha sum is 0 and cannot serve as divisor, so the expected colour is the unweighted
  // average, 128 of red and of blue.
  EXPECT_EQ(at(pictures::shrinkToFit(clear, 1, 1), 0, 0), (Rgba{128, 0, 128, 0}));
}

}  // namespace
}  // namespace hog::test
