// Sprite sheets: sprites with their frames are packed on shelves into one
// PNG, and each gets its entry of sprites/index.json. A sheet whose sprites
// have sharper frames is written a second time at twice the resolution,
// NAME@2x.png, every frame at twice the coordinates of its rectangle in the
// index (which gives the sizes of the first).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace assetgen {

struct Sprite {
  std::string name;
  std::vector<Image> frames;  // all of one size
  std::vector<Image> sharp{};  // the same at twice the resolution, or none
  float xorigin = 0, yorigin = 0;
  double speed = 0;
  bool alphaMask = false;
};

// A sprite with its origin at the centre of its frames.
Sprite centred(std::string name, std::vector<Image> frames, double speed = 0);
// A sprite with its origin at the top-left corner.
Sprite topLeft(std::string name, std::vector<Image> frames, double speed = 0);

class Sheet {
 public:
  explicit Sheet(std::string file) : file_(std::move(file)) {}
  void add(Sprite sprite) { sprites_.push_back(std::move(sprite)); }
  // Packs and writes <dir>/sprites/<file>; adds every sprite to index.
  bool write(const std::string& dir, nlohmann::json& index) const;

 private:
  std::string file_;
  std::vector<Sprite> sprites_;
};

}  // namespace assetgen
