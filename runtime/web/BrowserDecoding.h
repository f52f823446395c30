// Pictures from the web decoded by the browser's own decoder (the browser
// decodes them off the page's main thread): a picture is taken only as the
// PNG or JPEG its first bytes declare and only when the size its header
// declares is within the limits (both checked here, before the browser sees
// a byte), shrunk to fit the port as it is decoded, and read back as RGBA
// pixels (BrowserDecoding.js). The bytes being decoded have the desktop's
// memory budget. The desktop's strict decoders on a thread of their own
// would need the page cross-origin isolated (emscripten's threads), which a
// phone that reaches the server by its address on the local network, over
// plain http, never is.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "runtime/pictures/AssetDecoding.h"
#include "runtime/pictures/Decoding.h"
#include "runtime/pictures/PictureWorker.h"

namespace hog::web {

class BrowserDecoding : public pictures::Decoding {
 public:
  explicit BrowserDecoding(pictures::Limits limits = {},
                           std::size_t waitingBytes = pictures::DecodeBudget{}.waitingBytes)
      : limits_(limits), budget_(waitingBytes) {}

  bool submit(int id, std::string bytes) override;
  void cancel(int id) override;
  std::vector<pictures::DecodedPicture> takeFinished() override;

 private:
  const pictures::Limits limits_;
  const std::size_t budget_;
  std::size_t waiting_ = 0;                  // bytes with the browser
  std::map<int, std::size_t> decoding_;      // id -> its bytes
  std::vector<pictures::DecodedPicture> refused_;  // reported at the next take
};

// The asset folder's pictures (the sharper copies, pictures/AssetDecoding.h)
// decoded by the same decoder at their own size. Once the browser has the
// bytes the game drops its own; what is done to the pixels once decoded
// (the colour key) runs as the game takes them, in the game's own code (the
// page's script would run it on the same thread, and slower).
class BrowserAssetDecoding : public pictures::AssetDecoding {
 public:
  BrowserAssetDecoding() = default;
  ~BrowserAssetDecoding() override;  // the decodes under way are not wanted
  BrowserAssetDecoding(const BrowserAssetDecoding&) = delete;
  BrowserAssetDecoding& operator=(const BrowserAssetDecoding&) = delete;

  bool ahead() const override { return true; }
  void submit(int id, std::string path, Finish finish) override;
  std::vector<pictures::DecodedAsset> takeFinished() override;

 private:
  std::map<int, Finish> decoding_;  // id -> what its pixels are given to
};

}  // namespace hog::web
