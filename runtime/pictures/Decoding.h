// Where pictures from the web are decoded, off the frame loop: on a thread
// of our own with the strict decoders (PictureWorker), or by a browser's own
// decoder (runtime/web/BrowserDecoding.h). The frame loop submits bytes and
// takes the finished pictures, never waiting for either.
#pragma once

#include <string>
#include <vector>

#include "runtime/pictures/PictureDecoder.h"

namespace hog::pictures {

struct DecodedPicture {
  int id = 0;
  Decoded decoded;
};

class Decoding {
 public:
  virtual ~Decoding() = default;
  // Takes a picture's bytes to decode; false (nothing taken) when they are over its budget.
  virtual bool submit(int id, std::string bytes) = 0;
  // Forgets a picture: its decode dropped or abandoned, its result thrown away.
  virtual void cancel(int id) = 0;
  // The pictures finished since the last call, in the order they finished; never waits.
  virtual std::vector<DecodedPicture> takeFinished() = 0;
};

}  // namespace hog::pictures
