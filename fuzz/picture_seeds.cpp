// Writes the valid seeds of the web_picture target: a picture of every kind
// the decoder takes (PNG of every colour type and bit depth, interlaced or
// not, with a palette and transparency; baseline and progressive JPEG, colour
// and grey, with restart markers), at sizes from one pixel to the target's
// pixel limit and just past it.
//   fuzz_picture_seeds DIR
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A smooth picture with some detail, so that filters and blocks differ but the files stay small.
int sample(int x, int y, int channel, int w, int h) {
  // Dividing by at least 1 keeps a picture one pixel wide or tall from dividing by zero. The sum
  // wraps at 256: at x 8, y 0 of a 17 x 9 picture, channel 0 gives 127 + 40 = 167, while channel 1
  // gives 254 + 40 = 294, kept as 38. Channel 3 has no share of the vertical slope.
  return ((x * 255 / std::max(w - 1, 1)) * (channel + 1) + (y * 255 / std::max(h - 1, 1)) * (3 - channel) +
          ((x / 8 + y / 8) % 2) * 40) &
         0xFF;
}

// The depth must be one PNG allows for the colour type: at most 8 for a palette, 8 or 16 for RGB
// and for types with alpha. The types with alpha may not have a tRNS chunk.
struct Png {
  const char* name;
  int w, h;
  int colorType;  // PNG_COLOR_TYPE_*
  int depth;
  bool interlaced;
  bool transparent;  // a tRNS chunk
};

bool writePng(const std::string& path, const Png& p) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failure in the calls below ends in this
  // cleanup and false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, p.w, p.h, p.depth, p.colorType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Capped at 256, the most a palette can hold, where depth 16 would ask for 65,536. Depth 4 gives
  // 16 entries, their alpha rising in steps of 17 from 0 to 255.
  const int entries = 1 << std::min(p.depth, 8);
  std::vector<png_color> palette(entries);
  std::vector<png_byte> alpha(entries);
  for (int i = 0; i < entries; ++i) {
    palette[i] = {static_cast<png_byte>(i * 255 / std::max(entries - 1, 1)), static_cast<png_byte>(255 - i * 7),
                  static_cast<png_byte>(i * 31)};
    alpha[i] = static_cast<png_byte>(i * 255 / std::max(entries - 1, 1));
  }
  if (p.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), entries);
  if (p.transparent && p.colorType == PNG_COLOR_TYPE_PALETTE) png_set_tRNS(png, info, alpha.data(), entries, nullptr);
  // Grey pictures use key.gray, RGB ones the colour (1, 0, 0); only pixels of exactly that value
  // become transparent.
  png_color_16 key{};
  key.gray = key.red = 1;
  if (p.transparent && p.colorType != PNG_COLOR_TYPE_PALETTE) png_set_tRNS(png, info, nullptr, 0, &key);
  png_write_info(png, info);
  const int channels = p.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : p.colorType == PNG_COLOR_TYPE_RGB ? 3
                       : p.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                      ? 2
                                                                                                       : 1;
  // Seven passes for Adam7, otherwise one. libpng picks the pixels of each pass itself, so every
  // pass hands it all the full rows again.
  const int passes = png_set_interlace_handling(png);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < p.h; ++y) {
      // Depths below 8 are ORed into the row, so the bits of the previous row must go first.
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < p.w; ++x) {
        for (int c = 0; c < channels; ++c) {
          const int v = sample(x, y, c, p.w, p.h);
          const int i = x * channels + c;
          if (p.depth == 16) {
            row[i * 2] = static_cast<png_byte>(v);
            row[i * 2 + 1] = static_cast<png_byte>(v ^ 0x5A);
          } else if (p.depth == 8) {
            row[i] = static_cast<png_byte>(v);
          } else {
            // Keeps the top bits of the sample and packs pixels from the high end of each byte. At
            // depth 2, v 167 gives 2; for i 5, at is 10, so it lands in byte 1, shifted left by 4.
            const int bits = (v >> (8 - p.depth)) & ((1 << p.depth) - 1);
            const int at = i * p.depth;
            row[at / 8] |= static_cast<png_byte>(bits << (8 - p.depth - at % 8));
          }
        }
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

struct Jpeg {
  const char* name;
  int w, h;
  bool grey, progressive, fullChroma;
  int quality;
  int restartRows;  // 0: no restart markers
};

// libjpeg's standard error handler ends the process, so false comes only from opening or closing
// the file.
bool writeJpeg(const std::string& path, const Jpeg& j) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = j.w;
  c.image_height = j.h;
  c.input_components = j.grey ? 1 : 3;
  c.in_color_space = j.grey ? JCS_GRAYSCALE : JCS_RGB;
  // Chooses defaults from in_color_space, so that must be set before, and overwrites other
  // settings, so those must follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, j.quality, TRUE);
  if (j.progressive) jpeg_simple_progression(&c);
  // By default the colour channels are stored at half size each way; a luma factor of 1 equals
  // theirs and keeps them at full size.
  if (j.fullChroma && !j.grey) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  // Counted in MCU rows, not pixel rows: at 16 lines each, the 64 x 48 picture has 3 of them, with
  // a marker between neighbours.
  c.restart_in_rows = j.restartRows;
  // The default Huffman tables do not suit progressive scans, so fitting ones are computed from
  // the picture.
  c.optimize_coding = j.progressive ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(j.w) * c.input_components);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < j.w; ++x)
      for (int k = 0; k < c.input_components; ++k) row[x * c.input_components + k] = static_cast<JSAMPLE>(sample(x, y, k, j.w, j.h));
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

}  // namespace

// DIR must already exist, as fopen makes no folders. The exit code is 2 for wrong usage, 1 if a
// picture could not be written, otherwise 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_picture_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  constexpr int G = PNG_COLOR_TYPE_GRAY, GA = PNG_COLOR_TYPE_GRAY_ALPHA, RGB = PNG_COLOR_TYPE_RGB,
                RGBA = PNG_COLOR_TYPE_RGB_ALPHA, P = PNG_COLOR_TYPE_PALETTE;
  // The target's limits: 1024 x 1024 pixels at most, shrunk to fit 96 x 64.
  const Png pngs[] = {
      {"png-grey2-17x9.png", 17, 9, G, 2, false, false},
      {"png-grey4-interlaced-transparent-33x17.png", 33, 17, G, 4, true, true},
      {"png-grey8-96x64.png", 96, 64, G, 8, false, false},
      {"png-grey16-interlaced-97x65.png", 97, 65, G, 16, true, false},
      {"png-grey-alpha8-40x24.png", 40, 24, GA, 8, false, false},
      {"png-rgb8-1x1.png", 1, 1, RGB, 8, false, false},
      {"png-rgb8-transparent-31x9.png", 31, 9, RGB, 8, false, true},
      {"png-rgb16-interlaced-40x24.png", 40, 24, RGB, 16, true, false},
      {"png-rgba8-interlaced-96x64.png", 96, 64, RGBA, 8, true, false},
      {"png-rgba16-13x7.png", 13, 7, RGBA, 16, false, false},
      {"png-palette1-8x8.png", 8, 8, P, 1, false, false},
      {"png-palette4-transparent-31x9.png", 31, 9, P, 4, false, true},
      {"png-palette8-interlaced-64x64.png", 64, 64, P, 8, true, false},
      {"png-rgb8-1024x1024-at-the-limit.png", 1024, 1024, RGB, 8, false, false},
      {"png-grey8-4096x256-at-the-limit.png", 4096, 256, G, 8, false, false},
      {"png-rgb8-1025x1024-past-the-limit.png", 1025, 1024, RGB, 8, false, false},
      {"png-rgba8-1x1024-tall.png", 1, 1024, RGBA, 8, false, false},
      {"png-palette8-interlaced-1000x3-wide.png", 1000, 3, P, 8, true, true},
  };
  // 1025 x 1024 is 1,049,600 pixels, 1,024 over the limit of 1,048,576. Low quality keeps the
  // files of the largest pictures small.
  const Jpeg jpegs[] = {
      {"jpeg-baseline-1x1.jpg", 1, 1, false, false, false, 75, 0},
      {"jpeg-baseline-96x64.jpg", 96, 64, false, false, false, 60, 0},
      {"jpeg-baseline-full-chroma-33x17.jpg", 33, 17, false, false, true, 90, 0},
      {"jpeg-baseline-restart-markers-64x48.jpg", 64, 48, false, false, false, 50, 1},
      {"jpeg-baseline-grey-40x24.jpg", 40, 24, true, false, false, 70, 0},
      {"jpeg-progressive-97x65.jpg", 97, 65, false, true, false, 60, 0},
      {"jpeg-progressive-grey-restart-markers-33x17.jpg", 33, 17, true, true, false, 80, 2},
      {"jpeg-progressive-1024x1024-at-the-limit.jpg", 1024, 1024, false, true, false, 10, 0},
      {"jpeg-baseline-1025x1024-past-the-limit.jpg", 1025, 1024, true, false, false, 5, 0},
      {"jpeg-baseline-2x1000-tall.jpg", 2, 1000, false, false, false, 40, 0},
  };
  bool ok = true;
  // The write stands before "&& ok", so one failure does not skip the pictures after it.
  for (const Png& p : pngs) ok = writePng(dir + "/" + p.name, p) && ok;
  for (const Jpeg& j : jpegs) ok = writeJpeg(dir + "/" + j.name, j) && ok;
  return ok ? 0 : 1;
}
