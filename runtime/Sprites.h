// The sprite library of the asset folder: sprites/index.json names every
// sprite with its sheet, frame rectangle, origin, animation speed and
// collision shape. Alpha masks are read from the sheet on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/Types.h"

namespace hog {

// Decoded pixels of a picture (row-major, 4 bytes a pixel, the alpha last):
// R, G, B, A, or B, G, R, A when bgra is set (the order of the renderer's
// textures, in which the game's own pictures are decoded).
struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  bool bgra = false;
  std::uint8_t alphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};
using PixelDecoder = std::function<bool(const std::string& path, Pixels& out)>;

struct SpriteInfo {
  std::string name;
  std::string sheet;      // file under sprites/, frames laid left to right
  int sx = 0, sy = 0;     // top-left of frame 0 on the sheet
  int w = 0, h = 0;       // one frame
  int frames = 1;
  double xorigin = 0, yorigin = 0;
  double speed = 1;       // default image speed (frames per game frame)
  bool alphaMask = false; // collision by alpha mask, else by bounding box
  // Per-frame alpha masks (w*h each), filled on first use when alphaMask.
  mutable std::vector<std::vector<bool>> masks;
};

class Sprites {
 public:
  // Reads <assetDir>/sprites/index.json; a missing or broken index gives an
  // empty library, and error() says which.
  bool load(const std::string& assetDir, PixelDecoder decoder);
  const std::string& error() const { return error_; }
  // Checks every sheet the index names with `check` (empty when a file is
  // whole, else why not): the first fault, with the file named; empty when
  // the index was read and every sheet is whole.
  std::string checkSheets(const std::function<std::string(const std::string& path)>& check) const;
  // nullptr for a name the library does not hold (reported the first time).
  const SpriteInfo* find(const std::string& name) const;
  // Told once of each unknown name asked for (never of the empty name).
  void reportUnknownTo(std::function<void(const std::string& name)> report) { reportUnknown_ = std::move(report); }
  // True when local pixel (px, py) of the frame is solid (inside its shape).
  bool solidAt(const SpriteInfo& s, int frame, int px, int py) const;
  // The decoded pixels of a sheet, read on first use and kept; nullptr when it cannot be read.
  const Pixels* sheetPixels(const std::string& sheet) const;
  // Drops the decoded sheets (when memory runs short); they are read again
  // on use, and the masks made from them stay.
  void releaseSheets() { sheets_.clear(); }
  const std::string& dir() const { return dir_; }
  size_t size() const { return sprites_.size(); }

 private:
  void loadMasks(const SpriteInfo& s) const;
  std::string dir_, error_;
  PixelDecoder decoder_;
  std::unordered_map<std::string, SpriteInfo> sprites_;
  std::function<void(const std::string&)> reportUnknown_;
  mutable std::unordered_set<std::string> reported_;
  mutable std::unordered_map<std::string, std::shared_ptr<Pixels>> sheets_;
};

}  // namespace hog
