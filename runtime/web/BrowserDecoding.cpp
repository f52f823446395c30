/*
 * Hands compressed pictures to the browser and collects their pixels later. A submit() notes the
 * id in decoding_ and passes the bytes on; takeFinished() empties a queue through takeDecoded()
 * and matches the results to those ids, dropping the ones it no longer knows. Pictures from the
 * web have their header checked and count against a byte budget first, while asset files go
 * straight from disk and may have a function run over their pixels. The two use separate queue
 * numbers, which keeps their ids apart.
 */
#include "runtime/web/BrowserDecoding.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/sdl/Files.h"

extern "C" {
// BrowserDecoding.js
void hog_picture_decode(int queue, int id, const char* bytes, int size, int png, int width, int height);
int hog_picture_next(int queue, int* id, int* width, int* height);
void hog_picture_take(int queue, unsigned char* into);
void hog_picture_cancel(int queue, int id);
}

namespace hog::web {
namespace {

// The browser's queues of decoded pictures.
constexpr int kWebPictures = 0, kAssetFiles = 1;

// The next picture of a queue the browser has decoded, its pixels empty
// when it could not decode it; false when none waits.
bool takeDecoded(int queue, int& id, Pixels& pixels) {
  int w = 0, h = 0;
  if (!hog_picture_next(queue, &id, &w, &h)) return false;
  pixels.w = w, pixels.h = h;
  // Widened before multiplying, so the product is not computed in int. The buffer must have its
  // full size before the browser's pixels are copied into it.
  pixels.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  hog_picture_take(queue, pixels.rgba.empty() ? nullptr : pixels.rgba.data());
  return true;
}

struct Size {
  long long w = 0, h = 0;
};

// Most significant byte first: 0x01 0x2C gives 300. The cast keeps bytes from 0x80 up from turning
// negative. The caller checks that the range lies within b.
long long bigEndian(std::string_view b, std::size_t at, int bytes) {
  long long v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The size a PNG's header or a JPEG's frame header declares.
std::optional<Size> declaredSize(std::string_view b, pictures::Format format) {
  if (format == pictures::Format::Png) {
    // The 8-byte signature and the chunk's 4-byte length come before its name at 12; width and
    // height follow at 16 and 20, ending at 24.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return Size{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
  }
  for (std::size_t at = 2; at + 4 <= b.size();) {  // the marker segments up to the frame header
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    // Extra 0xFF bytes may pad the space before a marker, so only one byte is skipped.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone, with no length after them to read.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // C4, C8 and CC lie in the frame headers' range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // A JPEG frame header gives the height before the width.
      return Size{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
    }
    // The length counts its own two bytes but not the marker's two. Even a length of 0 moves on by
    // 2, so the loop ends.
    at += 2 + static_cast<std::size_t>(bigEndian(b, at + 2, 2));
  }
  return std::nullopt;
}

}  // namespace

bool BrowserDecoding::submit(int id, std::string bytes) {
  // False means only that the budget is full for now. A picture refused below returns true, and
  // its error comes out of takeFinished().
  if (waiting_ + bytes.size() > budget_) return false;
  const auto refuse = [&](std::string why) {
    refused_.push_back({id, {{}, std::move(why)}});
    return true;
  };
  const std::optional<pictures::Format> format = pictures::declaredFormat(bytes);
  if (!format) return refuse("neither PNG nor JPEG");
  const std::optional<Size> size = declaredSize(bytes, *format);
  if (!size || size->w <= 0 || size->h <= 0) return refuse("no picture size in its header");
  // Dividing avoids a product of two 32-bit sizes that could overflow; the check above has ruled
  // out a zero height.
  if (size->w > limits_.maxPixels / size->h) return refuse("larger than a picture may be");
  // Shrunk to fit the port, its shape kept, as the desktop's decoders shrink it.
  const double fit = std::min({1.0, static_cast<double>(limits_.fitWidth) / size->w,
                               static_cast<double>(limits_.fitHeight) / size->h});
  // Keeps a thin picture from vanishing: 4000 x 1 at a fit of 0.1 would round to 400 x 0, and
  // becomes 400 x 1.
  const int w = std::max(1, static_cast<int>(std::lround(size->w * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(size->h * fit)));
  waiting_ += bytes.size();
  decoding_[id] = bytes.size();
  // bytes belongs to this call, so the pointer is good only until submit() returns.
  hog_picture_decode(kWebPictures, id, bytes.data(), static_cast<int>(bytes.size()), *format == pictures::Format::Png,
                     w, h);
  return true;
}

void BrowserDecoding::cancel(int id) {
  const auto found = decoding_.find(id);
  if (found != decoding_.end()) {
    waiting_ -= found->second;
    decoding_.erase(found);
    hog_picture_cancel(kWebPictures, id);
  }
  // A refused picture never reached decoding_, so its pending error is removed here instead.
  std::erase_if(refused_, [id](const pictures::DecodedPicture& p) { return p.id == id; });
}

std::vector<pictures::DecodedPicture> BrowserDecoding::takeFinished() {
  std::vector<pictures::DecodedPicture> finished = std::exchange(refused_, {});
  for (pictures::DecodedPicture picture; takeDecoded(kWebPictures, picture.id, picture.decoded.pixels); picture = {}) {
    if (picture.decoded.pixels.rgba.empty()) picture.decoded.error = "the browser could not decode it";
    const auto found = decoding_.find(picture.id);
    if (found == decoding_.end()) continue;  // cancelled meanwhile
    // cancel() gives the bytes back itself, so they are subtracted only for an id still listed;
    // otherwise waiting_ would drop twice.
    waiting_ -= found->second;
    decoding_.erase(found);
    finished.push_back(std::move(picture));
  }
  return finished;
}

BrowserAssetDecoding::~BrowserAssetDecoding() {
  for (const auto& [id, finish] : decoding_) hog_picture_cancel(kAssetFiles, id);
}

void BrowserAssetDecoding::submit(int id, std::string path, Finish finish) {
  std::string bytes;
  sdl::readWholeFile(path, bytes);  // a file that cannot be read is a picture the browser cannot decode
  decoding_[id] = std::move(finish);
  // The format is judged by the file's name alone, and the zeros ask for no shrinking.
  hog_picture_decode(kAssetFiles, id, bytes.data(), static_cast<int>(bytes.size()), path.ends_with(".png"), 0, 0);
}

std::vector<pictures::DecodedAsset> BrowserAssetDecoding::takeFinished() {
  std::vector<pictures::DecodedAsset> finished;
  for (pictures::DecodedAsset done; takeDecoded(kAssetFiles, done.id, done.pixels); done = {}) {
    const auto job = decoding_.find(done.id);
    if (job == decoding_.end()) continue;  // not asked for by this driver
    done.ok = !done.pixels.rgba.empty();
    // Has to run before the erase, which destroys the function, and is skipped when decoding
    // failed or no function was given.
    if (done.ok && job->second) job->second(done.pixels);
    decoding_.erase(job);
    finished.push_back(std::move(done));
  }
  return finished;
}

}  // namespace hog::web
