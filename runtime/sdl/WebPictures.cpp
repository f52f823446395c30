/*
 * Takes each picture from a reserved handle through the decoder to a texture. arrived() hands the
 * bytes to the decoder or queues an error result; poll() gathers finished decodes into the same
 * queue, then turns its entries into textures or failures. Errors met in arrived() are therefore
 * reported by a later poll().
 */
#include "runtime/sdl/WebPictures.h"

#include <algorithm>
#include <utility>

#include "runtime/sdl/SdlDraw.h"

namespace hog::sdl {

WebPictures::WebPictures(SdlDraw& draw, std::unique_ptr<pictures::Decoding> decoder)
    : draw_(draw), decoder_(std::move(decoder)) {}

int WebPictures::reserve() { return draw_.reservePicture(); }

void WebPictures::arrived(int handle, std::string bytes) {
  if (!draw_.pictureReserved(handle))
    ready_.push_back({handle, {{}, "freed before it arrived"}});
  else if (decoder_->submit(handle, std::move(bytes)))
    decoding_.push_back(handle);
  else
    ready_.push_back({handle, {{}, "over the budget of pictures waiting to be decoded"}});
}

void WebPictures::failed(int handle, std::vector<ImageLoaded>& images) {
  draw_.freePicture(handle);
  images.push_back({handle, -1});
}

void WebPictures::poll(std::vector<ImageLoaded>& images) {
  for (pictures::DecodedPicture& r : decoder_->takeFinished()) {
    std::erase(decoding_, r.id);
    ready_.push_back(std::move(r));
  }
  std::erase_if(decoding_, [&](int handle) {
    if (draw_.pictureReserved(handle)) return false;
    decoder_->cancel(handle);
    images.push_back({handle, -1});
    return true;
  });
  long long uploaded = 0;
  while (!ready_.empty() && uploaded < kUploadPixelsPerFrame) {  // the first one always
    const pictures::DecodedPicture r = std::move(ready_.front());
    ready_.pop_front();
    const Pixels& p = r.decoded.pixels;
    // The + 1 makes even a result without pixels use some budget. The budget is tested before each
    // upload, so the last one may overshoot it.
    uploaded += static_cast<long long>(p.w) * p.h + 1;
    if (r.decoded.ok() && draw_.setPicturePixels(r.id, p))
      images.push_back({r.id, 0});
    else
      failed(r.id, images);
  }
}

}  // namespace hog::sdl
