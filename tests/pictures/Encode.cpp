/*
 * Turns a picture in memory into the bytes of a PNG or JPEG file, held in a std::string. The PNG
 * path first lays the pixels out in the wanted sample format, then gives libpng row pointers into
 * that buffer and collects the output through a write callback. The JPEG path converts and feeds
 * one row at a time, then copies libjpeg's finished memory buffer. A separate helper assembles a
 * single PNG chunk, checksum included, without libpng.
 */
#include "tests/pictures/Encode.h"

// clang-format off
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace hog::test {
namespace {

// libpng calls this many times for one file, so the bytes are appended to the string given to
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, std::size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Nothing is buffered, yet the function is needed: given a null flush, libpng uses its default,
// which takes the io pointer for a FILE.
void pngFlush(png_structp) {}

// The picture's rows in the PNG's sample layout.
std::vector<std::uint8_t> pngSamples(const Pixels& p, const PngShape& shape, int& rowBytes) {
  const int channels = shape.colourType == 0 || shape.colourType == 3 ? 1
                       : shape.colourType == 4                         ? 2
                       : shape.colourType == 2                         ? 3
                                                                       : 4;
  // Depths below 8 still take a whole byte per sample here; writePng has libpng pack them.
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  rowBytes = p.w * channels * bytesPerSample;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.w + x) * 4];
      std::uint8_t samples[4];
      // A red of 200 gives palette index 200 / 64 = 3. As grey it keeps its top bits: 200 >> 6 = 3
      // at depth 2, and no shift at 8 or 16.
      if (shape.colourType == 3) samples[0] = px[0] / 64;
      else if (shape.colourType == 0) samples[0] = px[0] >> (8 - std::min(shape.bitDepth, 8));
      else if (shape.colourType == 4) samples[0] = px[0], samples[1] = px[3];
      else for (int c = 0; c < channels; ++c) samples[c] = px[c];
      for (int c = 0; c < channels; ++c) {
        std::uint8_t* at = &out[static_cast<std::size_t>(y) * rowBytes + (x * channels + c) * bytesPerSample];
        at[0] = samples[c];
        if (bytesPerSample == 2) at[1] = samples[c];  // v * 257: the same value in 16 bits
      }
    }
  return out;
}

}  // namespace

std::string writePng(const Pixels& p, const PngShape& shape) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  int rowBytes = 0;
  std::vector<std::uint8_t> samples = pngSamples(p, shape, rowBytes);
  std::vector<png_bytep> rows(p.h);
  for (int y = 0; y < p.h; ++y) rows[y] = samples.data() + static_cast<std::size_t>(y) * rowBytes;
  // An error in a later libpng call jumps back here with a non-zero result. The string and both
  // vectors are built before this point, so the throw destroys them as usual.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("writePng failed");
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, p.w, p.h, shape.bitDepth, shape.colourType,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (shape.colourType == 3) {
    const png_color palette[4] = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 4);
    // One alpha value covers entry 0 only; palette entries without one are opaque.
    const png_byte alpha[1] = {0};
    if (shape.transparentIndex0) png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  if (shape.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, shape.filters);
  png_write_info(png, info);
  // Must follow png_write_info, which sets the bit depth that this call looks at.
  if (shape.bitDepth < 8) png_set_packing(png);
  // Handles the Adam7 passes itself, which is why all the rows have to be in memory.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string pngChunk(const std::string& type, const std::string& data) {
  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The checksum covers type and data but not the length, and the length counts the data alone. An
  // empty IEND chunk has length 0 and checksum AE426082.
  const std::string typed = type + data;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : typed) {
    crc ^= b;
    // CRC-32 bit by bit, low bit first: 0 - (crc & 1) is all ones when the low bit is set, so the
    // polynomial is applied only then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return be32(static_cast<std::uint32_t>(data.size())) + typed + be32(crc ^ 0xFFFFFFFFu);
}

std::string writeJpeg(const Pixels& p, const JpegShape& shape) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = p.w;
  cinfo.image_height = p.h;
  cinfo.input_components = shape.grey ? 1 : shape.cmyk ? 4 : 3;
  cinfo.in_color_space = shape.grey ? JCS_GRAYSCALE : shape.cmyk ? JCS_CMYK : JCS_RGB;
  // Reads in_color_space to choose the defaults, so it comes after the colour space and before the
  // quality and progression settings.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, shape.quality, TRUE);
  if (shape.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(p.w) * cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint8_t* px = &p.rgba[static_cast<std::size_t>(cinfo.next_scanline) * p.w * 4];
    // Grey takes red alone. For CMYK, c % 3 wraps the fourth component back to red, so the samples
    // are R, G, B, R.
    for (int x = 0; x < p.w; ++x)
      for (int c = 0; c < cinfo.input_components; ++c) row[x * cinfo.input_components + c] = px[x * 4 + c % 3];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer and size are final only after jpeg_finish_compress. The buffer was allocated by
  // jpeg_mem_dest, and jpeg_destroy_compress leaves it to the caller to free.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

}  // namespace hog::test
