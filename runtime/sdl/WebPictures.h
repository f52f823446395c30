// Pictures from the web on their way to the screen: the bytes that arrived
// are decoded off the frame loop (pictures::Decoding: on a desktop a worker
// thread, pictures::PictureWorker, with strict PNG and JPEG decoders and
// their limits); the texture is made on the frame loop's thread when the
// pixels are ready, at most kUploadPixelsPerFrame a frame, so that no frame
// waits for a decode or a large upload.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Types.h"
#include "runtime/pictures/Decoding.h"

namespace hog::sdl {

class SdlDraw;

class WebPictures {
 public:
  static constexpr long long kUploadPixelsPerFrame = 2LL * kPortWidth * kPortHeight;

  WebPictures(SdlDraw& draw, std::unique_ptr<pictures::Decoding> decoder);

  // A picture handle for a download about to start.
  int reserve();
  // The download's bytes, to be decoded.
  void arrived(int handle, std::string bytes);
  // The download failed: the handle is freed and the failure reported.
  void failed(int handle, std::vector<ImageLoaded>& images);
  // Once a frame: textures for the pictures decoded since (status 0), and
  // the failures (status -1, the handle freed). A picture whose handle the
  // game freed meanwhile is no longer decoded.
  void poll(std::vector<ImageLoaded>& images);
  // Pictures arrived and not yet reported.
  int pending() const { return static_cast<int>(decoding_.size() + ready_.size()); }

 private:
  SdlDraw& draw_;
  std::unique_ptr<pictures::Decoding> decoder_;
  std::vector<int> decoding_;                       // handles with the decoder
  std::deque<pictures::DecodedPicture> ready_;  // decoded, texture not made yet
};

}  // namespace hog::sdl
