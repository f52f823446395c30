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

// Takes a picture's RGBA rows one after another and keeps them shrunk to fit
// (each pixel the average of the area it covers, weighted by opacity), so a
// large picture is never held whole.
class Shrinker {
 public:
  Shrinker(int w, int h, int fitW, int fitH) : w_(w), h_(h) {
    const double scale = std::min({1.0, static_cast<double>(fitW) / w, static_cast<double>(fitH) / h});
    out_.w = std::clamp(static_cast<int>(std::lround(w * scale)), 1, w);
    out_.h = std::clamp(static_cast<int>(std::lround(h * scale)), 1, h);
    out_.rgba.resize(static_cast<std::size_t>(out_.w) * out_.h * 4);
    if (out_.w == w && out_.h == h) return;  // rows are copied as they come
    column_.resize(w);
    for (int x = 0; x < w; ++x) column_[x] = static_cast<int>(static_cast<long long>(x) * out_.w / w);
    sums_.assign(static_cast<std::size_t>(out_.w) * kSums, 0);
  }

  void addRow(const std::uint8_t* row) {
    if (y_ >= h_) return;
    const int oy = static_cast<int>(static_cast<long long>(y_++) * out_.h / h_);
    std::uint8_t* o = out_.rgba.data() + static_cast<std::size_t>(oy) * out_.w * 4;
    if (sums_.empty()) {
      std::copy_n(row, static_cast<std::size_t>(w_) * 4, o);
      return;
    }
    for (int x = 0; x < w_; ++x, row += 4) {
      std::uint64_t* s = &sums_[static_cast<std::size_t>(column_[x]) * kSums];
      const std::uint64_t a = row[3];
      for (int c = 0; c < 3; ++c) {
        s[c] += row[c] * a;
        s[4 + c] += row[c];
      }
      s[3] += a;
      ++s[7];
    }
    if (y_ < h_ && static_cast<long long>(y_) * out_.h / h_ == oy) return;  // the band goes on
    for (int ox = 0; ox < out_.w; ++ox, o += 4) {
      std::uint64_t* s = &sums_[static_cast<std::size_t>(ox) * kSums];
      const std::uint64_t a = s[3], n = s[7];
      // A transparent area keeps its plain average colour: filtering blends it in at edges.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(a ? (s[c] + a / 2) / a : (s[4 + c] + n / 2) / n);
      o[3] = static_cast<std::uint8_t>((a + n / 2) / n);
      std::fill_n(s, kSums, 0);
    }
  }

  Pixels finish() { return std::move(out_); }

 private:
  // Per output column: colour times opacity (3), opacity, plain colour (3), pixels.
  static constexpr std::size_t kSums = 8;
  int w_, h_, y_ = 0;
  Pixels out_;
  std::vector<int> column_;  // the output column of each source column
  std::vector<std::uint64_t> sums_;
};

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
  std::vector<std::uint8_t> rows;  // one row, or every row of an interlaced picture
  std::optional<Shrinker> shrinker;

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
  const std::size_t rowBytes = std::size_t{w} * 4;
  if (png_get_rowbytes(png, r->info) != rowBytes) png_error(png, "unexpected row layout");

  r->shrinker.emplace(w, h, r->limits.fitWidth, r->limits.fitHeight);
  // An interlaced picture comes in passes over the whole picture; any other a row at a time.
  r->rows.resize(passes > 1 ? rowBytes * h : rowBytes);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < h; ++y) {
      png_bytep row = r->rows.data() + (passes > 1 ? y * rowBytes : 0);
      png_read_row(png, row, nullptr);
      if (passes == 1) r->shrinker->addRow(row);
      if (y % kRowsBetweenChecks == 0 && r->keepGoing && !r->keepGoing()) png_error(png, "abandoned");
    }
  }
  for (png_uint_32 y = 0; passes > 1 && y < h; ++y) r->shrinker->addRow(r->rows.data() + y * rowBytes);
  png_read_end(png, nullptr);  // the rest up to IEND, checksums included
  return true;
}

Decoded decodePng(std::string_view bytes, const Limits& limits, const KeepGoing& keepGoing) {
  PngReader reader(bytes, limits, keepGoing);
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return failure("PNG: out of memory");
  if (!readPng(&reader)) return failure(std::string("PNG: ") + reader.error);
  return {reader.shrinker->finish(), {}};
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
  std::vector<std::uint8_t> row;
  std::optional<Shrinker> shrinker;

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

// Asked by libjpeg as it absorbs each row of each scan and before each row it hands back.
void jpegProgress(j_common_ptr cinfo) {
  JpegReader& reader = jpegReader(cinfo);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > reader.limits.maxJpegScans)
    jpegFail(cinfo, "too many scans");
  if (reader.keepGoing && !reader.keepGoing()) jpegFail(cinfo, "abandoned");
}

bool readJpeg(JpegReader* r) {
  jpeg_decompress_struct& cinfo = r->cinfo;
  const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  if (setjmp(r->jump)) return false;
  jpeg_create_decompress(&cinfo);  // keeps err and client_data
  cinfo.mem->max_memory_to_use = static_cast<long>(r->limits.maxDecoderBytes);
  cinfo.progress = &r->progress;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(r->bytes.data()),
               static_cast<unsigned long>(r->bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) jpegFail(common, "no image");
  if (tooLarge(cinfo.image_width, cinfo.image_height, r->limits)) {
    tooLargeMessage(r->error, sizeof r->error, cinfo.image_width, cinfo.image_height);
    std::longjmp(r->jump, 1);
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    jpegFail(common, "CMYK pictures are not read");
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);

  r->shrinker.emplace(cinfo.output_width, cinfo.output_height, r->limits.fitWidth, r->limits.fitHeight);
  r->row.resize(std::size_t{cinfo.output_width} * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = r->row.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    r->shrinker->addRow(row);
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
  return {reader.shrinker->finish(), {}};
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
    return *format == Format::Png ? decodePng(bytes, limits, keepGoing) : decodeJpeg(bytes, limits, keepGoing);
  } catch (const std::bad_alloc&) {
    return failure("out of memory");
  }
}

Pixels shrinkToFit(Pixels picture, int w, int h) {
  if (picture.w <= w && picture.h <= h) return picture;
  Shrinker shrinker(picture.w, picture.h, w, h);
  for (int y = 0; y < picture.h; ++y) shrinker.addRow(picture.rgba.data() + static_cast<std::size_t>(y) * picture.w * 4);
  return shrinker.finish();
}

}  // namespace hog::pictures
