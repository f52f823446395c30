/*
 * Decodes a picture on the caller's thread during submit and keeps it until takeFinished empties
 * the list.
 */
#include "runtime/pictures/AssetDecoding.h"

#include <utility>

#include "runtime/pictures/AssetPictures.h"

namespace hog::pictures {

DecodedAsset decodeNow(int id, const std::string& path, const AssetDecoding::Finish& finish) {
  DecodedAsset done;
  done.id = id;
  done.ok = decodeAssetFile(path, done.pixels);
  // A failed file skips finish but is still returned, with its id and ok false.
  if (done.ok && finish) finish(done.pixels);
  return done;
}

void WhenDrawnDecoding::submit(int id, std::string path, Finish finish) {
  finished_.push_back(decodeNow(id, path, finish));
}

std::vector<DecodedAsset> WhenDrawnDecoding::takeFinished() { return std::exchange(finished_, {}); }

}  // namespace hog::pictures
