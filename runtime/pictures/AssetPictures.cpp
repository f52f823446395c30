#include "runtime/pictures/AssetPictures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

// Undoes one row's filter in place; prior is the row above, unfiltered (zeros for the first).
template <int kBpp>
bool unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = kBpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - kBpp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
      for (std::size_t i = kBpp; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - kBpp] + prior[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      for (std::size_t i = kBpp; i < n; ++i) {
        const int a = row[i - kBpp], b = prior[i], c = prior[i - kBpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        row[i] = static_cast<std::uint8_t>(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      return true;
    default:
      return false;
  }
}

// The rows of an unfiltered picture, each behind its filter byte, as B, G, R, A.
template <int kBpp>
bool unfilterToBgra(Bytes& raw, int w, int h, Pixels& out) {
  const std::size_t n = static_cast<std::size_t>(w) * kBpp, stride = n + 1;
  const Bytes zeros(n, 0);
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = raw.data() + y * stride + 1;
    if (!unfilter<kBpp>(row[-1], row, y ? row - stride : zeros.data(), n)) return false;
    std::uint8_t* o = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, o += 4, row += kBpp) {
      o[0] = row[2];
      o[1] = row[1];
      o[2] = row[0];
      o[3] = kBpp == 4 ? row[3] : 255;
    }
  }
  out.bgra = true;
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
      Bytes raw;
      if (!bpp || !inflateExactly(compressed, raw, static_cast<std::size_t>(h) * (static_cast<std::size_t>(w) * bpp + 1)))
        return false;
      Pixels decoded;
      decoded.w = w;
      decoded.h = h;
      if (!(bpp == 4 ? unfilterToBgra<4>(raw, w, h, decoded) : unfilterToBgra<3>(raw, w, h, decoded))) return false;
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

bool decodeAssetFile(const std::string& path, Pixels& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  const bool read = !std::ferror(f);
  std::fclose(f);
  return read && decodeAsset(bytes, out);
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
