#include "runtime/pictures/AssetPictures.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef HOG_WITH_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

#include "runtime/pictures/PictureDecoder.h"

namespace hog::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t crc32Of(const unsigned char* data, std::size_t n) {
#ifdef HOG_WITH_LIBDEFLATE
  return libdeflate_crc32(0, data, n);
#else
  return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(n)));
#endif
}

// The whole zlib stream, which must give exactly `size` bytes.
bool inflateExactly(const Bytes& in, Bytes& out, std::size_t size) {
  out.resize(size);
#ifdef HOG_WITH_LIBDEFLATE
  struct Free {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  const std::unique_ptr<libdeflate_decompressor, Free> d(libdeflate_alloc_decompressor());
  return d && libdeflate_zlib_decompress(d.get(), in.data(), in.size(), out.data(), size, nullptr) ==
                  LIBDEFLATE_SUCCESS;
#else
  uLongf got = size;
  return uncompress(out.data(), &got, in.data(), static_cast<uLong>(in.size())) == Z_OK && got == size;
#endif
}

// An R, G, B, A pixel as the word of its B, G, R, A bytes.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
std::uint32_t bgraWord(const std::uint8_t* rgba) {
  std::uint32_t v;
  std::memcpy(&v, rgba, 4);
  return (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
}

#ifdef __SSE2__
// bgraWord for four pixels.
__m128i bgraWords(__m128i v) {
  const __m128i red = _mm_set1_epi32(0xFF);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF00FF00u))),
                                   _mm_and_si128(_mm_srli_epi32(v, 16), red)),
                      _mm_slli_epi32(_mm_and_si128(v, red), 16));
}
#endif

// The four bytes of two words added each on its own, wrapping as bytes do.
std::uint32_t addBytes(std::uint32_t x, std::uint32_t y) {
  return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

// One row unfiltered straight into B, G, R, A pixels: each output byte is
// its source byte plus what the filter predicts from the same channel of
// the pixel to the left (a), the one above (b) and the one above that (d),
// which have been reordered alike, so the filter runs the same on them.
template <int kBpp, int kFilter>
void unfilterRow(const std::uint8_t* __restrict in, std::uint8_t* __restrict o, const std::uint8_t* __restrict up,
                 int w) {
  if constexpr (kFilter == 0) {  // nothing predicted: the bytes reordered
    for (int x = 0; x < w; ++x, in += kBpp, o += 4) {
      o[0] = in[2];
      o[1] = in[1];
      o[2] = in[0];
      o[3] = kBpp == 4 ? in[3] : 255;
    }
    return;
  }
  if constexpr (kBpp == 4 && (kFilter == 1 || kFilter == 2)) {  // the generator's filters: a pixel a word
    std::uint32_t pixel = 0;
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time (from the left: each adds the running sum of those before it).
    __m128i last = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4, in += 16, o += 16, up += 16) {
      __m128i v = bgraWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
      if constexpr (kFilter == 1) {
        v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi8(v, _mm_slli_si128(v, 8));
        last = v = _mm_add_epi8(v, _mm_shuffle_epi32(last, 0xFF));
      } else {
        v = _mm_add_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(up)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
    }
    pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(last, 0xFF)));
#endif
    for (; x < w; ++x, in += 4, o += 4, up += 4) {
      std::uint32_t predicted = pixel;
      if constexpr (kFilter == 2) std::memcpy(&predicted, up, 4);
      pixel = addBytes(bgraWord(in), predicted);
      std::memcpy(o, &pixel, 4);
    }
    return;
  }
  int a[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};
  for (int x = 0; x < w; ++x, in += kBpp, o += 4, up += 4) {
    const int source[4] = {in[2], in[1], in[0], kBpp == 4 ? in[3] : 255};
    for (int c = 0; c < 4; ++c) {
      if (kBpp == 3 && c == 3) {
        o[3] = 255;
        continue;
      }
      const int b = up[c];
      int predicted = 0;
      if constexpr (kFilter == 1) predicted = a[c];
      if constexpr (kFilter == 2) predicted = b;
      if constexpr (kFilter == 3) predicted = (a[c] + b) >> 1;
      if constexpr (kFilter == 4) {
        const int pa = std::abs(b - d[c]), pb = std::abs(a[c] - d[c]), pc = std::abs(a[c] + b - 2 * d[c]);
        predicted = pa <= pb && pa <= pc ? a[c] : pb <= pc ? b : d[c];
      }
      a[c] = (source[c] + predicted) & 0xFF;
      d[c] = b;
      o[c] = static_cast<std::uint8_t>(a[c]);
    }
  }
}

// Every row of the inflated picture (each behind its filter byte) into out,
// which may be the same buffer: each row is copied aside before the pixels
// it becomes, which lie a little nearer the front, are written. The
// generator writes rows unfiltered or predicted from the left or from above,
// the quickest to read back.
template <int kBpp>
bool unfilterToBgra(const std::uint8_t* raw, std::uint8_t* out, int w, int h) {
  const std::size_t stride = static_cast<std::size_t>(w) * kBpp + 1, line = static_cast<std::size_t>(w) * 4;
  const Bytes zeros(line, 0);
  Bytes row(stride);
  for (int y = 0; y < h; ++y) {
    std::memcpy(row.data(), raw + y * stride, stride);
    const std::uint8_t* in = row.data() + 1;
    std::uint8_t* o = out + y * line;
    const std::uint8_t* up = y ? o - line : zeros.data();
    switch (row[0]) {
      case 0: unfilterRow<kBpp, 0>(in, o, up, w); break;
      case 1: unfilterRow<kBpp, 1>(in, o, up, w); break;
      case 2: unfilterRow<kBpp, 2>(in, o, up, w); break;
      case 3: unfilterRow<kBpp, 3>(in, o, up, w); break;
      case 4: unfilterRow<kBpp, 4>(in, o, up, w); break;
      default: return false;
    }
  }
  return true;
}

void rgbaToBgra(Pixels& p) {
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) std::swap(p.rgba[i], p.rgba[i + 2]);
  p.bgra = !p.bgra;
}

}  // namespace

bool decodePlainPng(std::string_view bytes, Pixels& out) {
  if (declaredFormat(bytes) != Format::Png) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  int w = 0, h = 0, bpp = 0;
  Bytes compressed;
  for (std::size_t at = 8; at + 12 <= size;) {
    const std::uint32_t length = bigEndian32(p + at);
    if (length > size - at - 12) return false;
    const unsigned char* type = p + at + 4;
    const unsigned char* data = type + 4;
    if (bigEndian32(data + length) != crc32Of(type, length + 4)) return false;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12])
        return false;
      w = static_cast<int>(bigEndian32(data));
      h = static_cast<int>(bigEndian32(data + 4));
      bpp = data[9] == 6 ? 4 : 3;
      if (w <= 0 || h <= 0 || w > (1 << 14) || h > (1 << 14)) return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      compressed.insert(compressed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (!bpp) return false;
      // Rows with alpha are unfiltered where they were inflated (every pixel
      // moves a little towards the front): no second picture-sized buffer.
      Pixels decoded;
      Bytes rgb;
      Bytes& inflated = bpp == 4 ? decoded.rgba : rgb;
      if (!inflateExactly(compressed, inflated, static_cast<std::size_t>(h) * (static_cast<std::size_t>(w) * bpp + 1)))
        return false;
      if (bpp == 3) decoded.rgba.resize(static_cast<std::size_t>(w) * h * 4);
      if (!(bpp == 4 ? unfilterToBgra<4>(inflated.data(), decoded.rgba.data(), w, h)
                     : unfilterToBgra<3>(inflated.data(), decoded.rgba.data(), w, h)))
        return false;
      decoded.rgba.resize(static_cast<std::size_t>(w) * h * 4);  // with alpha: the filter bytes' room given back
      decoded.w = w;
      decoded.h = h;
      decoded.bgra = true;
      out = std::move(decoded);
      return true;
    } else if (!(type[0] & 0x20)) {
      return false;  // a critical chunk this path does not know (a palette)
    }
    at += 12 + length;
  }
  return false;
}

bool decodeAsset(std::string_view bytes, Pixels& out) {
  if (decodePlainPng(bytes, out)) return true;  // the careful decoder has its say on anything else
  Limits limits;
  limits.maxPixels = 1LL << 28;
  limits.fitWidth = limits.fitHeight = 1 << 14;  // kept whole
  Decoded decoded = decode(bytes, limits);
  if (!decoded.ok()) return false;
  out = std::move(decoded.pixels);
  rgbaToBgra(out);
  return true;
}

namespace {
bool readAssetFile(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  const bool read = !std::ferror(f);
  std::fclose(f);
  return read;
}

// Every chunk of a PNG whole (its length inside the file, its check sum
// right), from the header to the end chunk.
bool wholePng(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  for (std::size_t at = 8; at + 12 <= size;) {
    const std::uint32_t length = bigEndian32(p + at);
    if (length > size - at - 12) return false;
    const unsigned char* type = p + at + 4;
    if (bigEndian32(type + 4 + length) != crc32Of(type, length + 4)) return false;
    if (at == 8 && std::memcmp(type, "IHDR", 4) != 0) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}
}  // namespace

bool decodeAssetFile(const std::string& path, Pixels& out) {
  std::string bytes;
  return readAssetFile(path, bytes) && decodeAsset(bytes, out);
}

std::string checkAssetFile(const std::string& path) {
  std::string bytes;
  if (!readAssetFile(path, bytes)) return "is missing";
  const std::optional<Format> format = declaredFormat(bytes);
  if (!format) return "is no picture";
  const bool whole = *format == Format::Png ? wholePng(bytes) : bytes.ends_with("\xFF\xD9");
  return whole ? std::string() : "is damaged";
}

bool writePng(const std::string& path, const Pixels& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.w);
  image.height = static_cast<png_uint_32>(pixels.h);
  image.format = pixels.bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace hog::pictures
