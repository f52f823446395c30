// A picture from the web, any bytes, through the decoder the game uses:
// refused without pixels, or pixels that fit. The limits are the game's but
// smaller (so that each input is quick and many get shrunk): the same paths.
#include "fuzz/FuzzSupport.h"
#include "runtime/pictures/PictureDecoder.h"

namespace {
hog::pictures::Limits smaller() {
  hog::pictures::Limits limits;
  limits.maxPixels = 1024 * 1024;
  limits.maxDecoderBytes = 16 << 20;
  limits.fitWidth = 96;
  limits.fitHeight = 64;
  return limits;
}
const hog::pictures::Limits limits = smaller();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const hog::pictures::Decoded d =
      hog::pictures::decode(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (!d.ok()) {
    hog::fuzz::require(d.pixels.rgba.empty(), "a refused picture came with pixels");
    return 0;
  }
  const hog::Pixels& p = d.pixels;
  hog::fuzz::require(p.w >= 1 && p.h >= 1 && p.w <= limits.fitWidth && p.h <= limits.fitHeight,
                     "a picture handed back does not fit");
  hog::fuzz::require(p.rgba.size() == static_cast<std::size_t>(p.w) * p.h * 4, "pixels of the wrong size");
  return 0;
}
