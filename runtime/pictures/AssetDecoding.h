// Where picture files of the game's own asset folder are decoded for the
// drawing (the sharper copies, docs/assets.md): the frame loop submits a
// file and what to do to its pixels once decoded (a colour key), and takes
// the finished pictures at a frame's start, never waiting. Its drivers: a
// thread of our own (AssetWorker, a desktop's window), the browser's own
// decoder (runtime/web/BrowserDecoding.h), and the dummy, WhenDrawnDecoding,
// which decodes a file as it is submitted (headless runs: the same frames
// show the same pixels on any machine). The files are the generator's, not
// bytes from outside: they go through the asset decoders without the web's
// limits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Sprites.h"

namespace hog::pictures {

struct DecodedAsset {
  int id = 0;
  bool ok = false;  // false: the file could not be read as a picture
  Pixels pixels;
};

class AssetDecoding {
 public:
  using Finish = std::function<void(Pixels&)>;

  virtual ~AssetDecoding() = default;
  // Whether the files are decoded beside the frame loop: then a picture's
  // copy is worth asking for at its first use, ahead of its first need.
  virtual bool ahead() const = 0;
  // Takes a file (its path) to decode, `finish` run on its pixels once decoded.
  virtual void submit(int id, std::string path, Finish finish) = 0;
  // The files decoded since the last call, in the order they finished; never waits.
  virtual std::vector<DecodedAsset> takeFinished() = 0;
};

// A file decoded here and now, `finish` run on its pixels (what every driver does, where it runs).
DecodedAsset decodeNow(int id, const std::string& path, const AssetDecoding::Finish& finish);

// The dummy driver: a file decoded on the frame loop as it is submitted,
// and taken right after.
class WhenDrawnDecoding : public AssetDecoding {
 public:
  bool ahead() const override { return false; }
  void submit(int id, std::string path, Finish finish) override;
  std::vector<DecodedAsset> takeFinished() override;

 private:
  std::vector<DecodedAsset> finished_;
};

}  // namespace hog::pictures
