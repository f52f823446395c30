#include "runtime/pictures/PictureDecoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace hog::pictures {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kRowsBetweenChecks = 16;  // PNG rows decoded between two asks of keepGoing

Decoded failure(std::string error) { return {{}, std::move(error)}; }

bool tooLarge(long long w, long long h, const Limits& limits) {
  return w <= 0 || h <= 0 || w > limits.maxPixels / h;
}

// The message of a picture refused for its size (no temporaries: a jump follows).
void tooLargeMessage(char* out, std::size_t size, unsigned long w, unsigned long h) {
  std::snprintf(out, size, "a picture of %lu x %lu is too large", w, h);
}

// Each decoder's state lives in a reader of its own, outside the function
// that calls setjmp, so nothing that function changes is read after a jump;
// no object with a destructor is alive in a frame that a jump leaves.

// ---- PNG ---------------------------------------------------------------------------

struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
  const Limits& limits;
  const KeepGoing& keepGoing;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char error[200] = "";
  Pixels pixels;
  std::vector<png_bytep> rows;

  PngReader(std::string_view b, const Limits& l, const KeepGoing& k) : bytes(b), limits(l), keepGoing(k) {}
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void pngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->error, sizeof reader->error, "%s", message);
  png_longjmp(png, 1);
}

// Every chunk that could warn is skipped unread (see readPng).
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, std::size_t n) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (n > reader->bytes.size() - reader->at) png_error(png, "the picture ends early");
  std::memcpy(out, reader->bytes.data() + reader->at, n);
  reader->at += n;
}

bool readPng(PngReader* r) {
  png_structp png = r->png;
  if (setjmp(png_jmpbuf(png))) return false;
  const auto side = static_cast<png_uint_32>(std::clamp<long long>(r->limits.maxPixels, 1, PNG_USER_WIDTH_MAX));
  png_set_user_limits(png, side, side);
  png_set_chunk_malloc_max(png, r->limits.maxChunkBytes);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_benign_errors(png, 0);
  // Only IHDR, PLTE, tRNS, IDAT and IEND are read; every other chunk is
  // skipped (its checksum still checked).
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_read_fn(png, r, pngRead);
  png_read_info(png, r->info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, r->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (tooLarge(w, h, r->limits)) {
    tooLargeMessage(r->error, sizeof r->error, w, h);
    png_longjmp(png, 1);
  }
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, r->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, r->info);
  if (png_get_rowbytes(png, r->info) != std::size_t{w} * 4) png_error(png, "unexpected row layout");

  r->pixels = {static_cast<int>(w), static_cast<int>(h), std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  r->rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) r->rows[y] = r->pixels.rgba.data() + std::size_t{y} * w * 4;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, r->rows[y], nullptr);
      if (y % kRowsBetweenChecks == 0 && r->keepGoing && !r->keepGoing()) png_error(png, "abandoned");
    }
  }
  png_read_end(png, nullptr);  // the rest up to IEND, checksums included
  return true;
}

Decoded decodePng(std::string_view bytes, const Limits& limits, const KeepGoing& keepGoing) {
  PngReader reader(bytes, limits, keepGoing);
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return failure("PNG: out of memory");
  if (!readPng(&reader)) return failure(std::string("PNG: ") + reader.error);
  return {std::move(reader.pixels), {}};
}

// ---- JPEG --------------------------------------------------------------------------

struct JpegReader {
  std::string_view bytes;
  const Limits& limits;
  const KeepGoing& keepGoing;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char error[JMSG_LENGTH_MAX + 64] = "";
  Pixels pixels;

  JpegReader(std::string_view b, const Limits& l, const KeepGoing& k) : bytes(b), limits(l), keepGoing(k) {}
  ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
};

JpegReader& jpegReader(j_common_ptr cinfo) { return *static_cast<JpegReader*>(cinfo->client_data); }

[[noreturn]] void jpegFail(j_common_ptr cinfo, const char* message) {
  JpegReader& reader = jpegReader(cinfo);
  std::snprintf(reader.error, sizeof reader.error, "%s", message);
  std::longjmp(reader.jump, 1);
}

[[noreturn]] void jpegError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  jpegFail(cinfo, message);
}

// Warnings (level -1: data cut short, bytes before a marker, ...) end the
// decode like errors; trace messages are ignored.
void jpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) jpegError(cinfo);
}

void jpegProgress(j_common_ptr cinfo) {
  JpegReader& reader = jpegReader(cinfo);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > reader.limits.maxJpegScans)
    jpegFail(cinfo, "too many scans");
  if (reader.keepGoing && !reader.keepGoing()) jpegFail(cinfo, "abandoned");
}

bool readJpeg(JpegReader* r) {
  jpeg_decompress_struct& cinfo = r->cinfo;
  if (setjmp(r->jump)) return false;
  jpeg_create_decompress(&cinfo);  // keeps err and client_data
  cinfo.mem->max_memory_to_use = static_cast<long>(r->limits.maxDecoderBytes);
  cinfo.progress = &r->progress;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(r->bytes.data()),
               static_cast<unsigned long>(r->bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) jpegFail(reinterpret_cast<j_common_ptr>(&cinfo), "no image");
  if (tooLarge(cinfo.image_width, cinfo.image_height, r->limits)) {
    tooLargeMessage(r->error, sizeof r->error, cinfo.image_width, cinfo.image_height);
    std::longjmp(r->jump, 1);
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    jpegFail(reinterpret_cast<j_common_ptr>(&cinfo), "CMYK pictures are not read");
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);

  const JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
  r->pixels = {static_cast<int>(w), static_cast<int>(h), std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  while (cinfo.output_scanline < h) {
    JSAMPROW row = r->pixels.rgba.data() + std::size_t{cinfo.output_scanline} * w * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);  // asks jpegProgress first
  }
  jpeg_finish_decompress(&cinfo);  // the rest up to the end-of-image marker
  return true;
}

Decoded decodeJpeg(std::string_view bytes, const Limits& limits, const KeepGoing& keepGoing) {
  JpegReader reader(bytes, limits, keepGoing);
  reader.cinfo.err = jpeg_std_error(&reader.errors);
  reader.errors.error_exit = jpegError;
  reader.errors.emit_message = jpegMessage;
  reader.progress.progress_monitor = jpegProgress;
  reader.cinfo.client_data = &reader;
  if (!readJpeg(&reader)) return failure(std::string("JPEG: ") + reader.error);
  return {std::move(reader.pixels), {}};
}

}  // namespace

std::optional<Format> declaredFormat(std::string_view bytes) {
  if (bytes.starts_with(std::string_view(kPngSignature, 8))) return Format::Png;
  if (bytes.starts_with("\xFF\xD8\xFF")) return Format::Jpeg;
  return std::nullopt;
}

Decoded decode(std::string_view bytes, const Limits& limits, const KeepGoing& keepGoing) {
  const std::optional<Format> format = declaredFormat(bytes);
  if (!format) return failure("neither a PNG nor a JPEG");
  try {
    Decoded decoded = *format == Format::Png ? decodePng(bytes, limits, keepGoing) : decodeJpeg(bytes, limits, keepGoing);
    if (decoded.ok()) decoded.pixels = shrinkToFit(std::move(decoded.pixels), limits.fitWidth, limits.fitHeight);
    return decoded;
  } catch (const std::bad_alloc&) {
    return failure("out of memory");
  }
}

Pixels shrinkToFit(Pixels p, int fw, int fh) {
  if ((p.w <= fw && p.h <= fh) || fw <= 0 || fh <= 0) return p;
  const double scale = std::min(static_cast<double>(fw) / p.w, static_cast<double>(fh) / p.h);
  const int ow = std::clamp(static_cast<int>(std::lround(p.w * scale)), 1, fw);
  const int oh = std::clamp(static_cast<int>(std::lround(p.h * scale)), 1, fh);
  Pixels out{ow, oh, std::vector<std::uint8_t>(static_cast<std::size_t>(ow) * oh * 4)};
  std::vector<int> column(p.w);
  for (int x = 0; x < p.w; ++x) column[x] = static_cast<int>(static_cast<long long>(x) * ow / p.w);
  // Per output column of the band of source rows: opacity-weighted colour, opacity, count.
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(ow) * 4);
  std::vector<std::uint64_t> counts(ow);
  int sy = 0;
  for (int oy = 0; oy < oh; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
    const int end = static_cast<int>(static_cast<long long>(oy + 1) * p.h / oh);
    for (; sy < end; ++sy) {
      const std::uint8_t* px = p.rgba.data() + static_cast<std::size_t>(sy) * p.w * 4;
      for (int x = 0; x < p.w; ++x, px += 4) {
        std::uint64_t* s = &sums[static_cast<std::size_t>(column[x]) * 4];
        const std::uint64_t a = px[3];
        s[0] += px[0] * a;
        s[1] += px[1] * a;
        s[2] += px[2] * a;
        s[3] += a;
        ++counts[column[x]];
      }
    }
    std::uint8_t* o = out.rgba.data() + static_cast<std::size_t>(oy) * ow * 4;
    for (int ox = 0; ox < ow; ++ox, o += 4) {
      const std::uint64_t* s = &sums[static_cast<std::size_t>(ox) * 4];
      const std::uint64_t a = s[3];
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(a ? (s[c] + a / 2) / a : 0);
      o[3] = static_cast<std::uint8_t>((a + counts[ox] / 2) / counts[ox]);
    }
  }
  return out;
}

}  // namespace hog::pictures
