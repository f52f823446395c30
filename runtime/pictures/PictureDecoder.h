// Pictures from outside the game (the web): bytes in, RGBA pixels or an
// error out. A picture is read only as the format its first bytes declare,
// PNG or JPEG, by libpng or libjpeg directly and strictly: a short read, a
// damaged chunk or segment, a checksum that does not match or any warning of
// the decoder ends the decode with an error. The declared size is checked
// against the pixel limit before any pixel is allocated, and the decoders'
// own memory is capped. A pure function: no threads, no renderer; whoever
// calls it chooses where it runs (a worker thread on the desktop) and may
// stop it between rows through keepGoing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Sprites.h"
#include "runtime/Types.h"

namespace hog::pictures {

enum class Format { Png, Jpeg };

// The format the bytes declare by their signature, when it is one we read.
std::optional<Format> declaredFormat(std::string_view bytes);

struct Limits {
  // Width x height as declared; anything larger is refused before decoding.
  long long maxPixels = 4096LL * 4096;
  // The decoder's own working memory (libjpeg's buffers; libpng's chunk data).
  std::size_t maxDecoderBytes = std::size_t{128} << 20;
  std::size_t maxChunkBytes = std::size_t{1} << 20;
  // Encoders write about ten scans; thousands of tiny ones only cost time.
  int maxJpegScans = 100;
  // The pixels handed back fit in this size: a larger picture is shrunk as
  // its rows arrive (never held whole unless interlaced), its shape kept.
  // Nothing drawn on the port can show more than the port.
  int fitWidth = kPortWidth, fitHeight = kPortHeight;
};

// Asked between rows and scans; false abandons the decode (a time budget
// spent, a shutdown).
using KeepGoing = std::function<bool()>;

struct Decoded {
  Pixels pixels;      // RGBA, row-major
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

Decoded decode(std::string_view bytes, const Limits& limits = {}, const KeepGoing& keepGoing = {});

// A picture larger than w x h shrunk to fit inside, as decode shrinks (each
// pixel the average of the area it covers, weighted by opacity); a smaller
// one as it is.
Pixels shrinkToFit(Pixels picture, int w, int h);

}  // namespace hog::pictures
