#include "runtime/Sprites.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace hog {

namespace {
constexpr std::uint8_t kSolidAlpha = 32;  // softer edges are not part of a shape
}

bool Sprites::load(const std::string& assetDir, PixelDecoder decoder) {
  sprites_.clear();
  sheets_.clear();
  dir_ = assetDir + "/sprites";
  decoder_ = std::move(decoder);
  std::ifstream in(dir_ + "/index.json");
  if (!in) return false;
  const auto index = nlohmann::json::parse(in, nullptr, false);
  if (!index.is_object()) return false;
  for (const auto& [name, e] : index.items()) {
    if (!e.is_object()) continue;
    SpriteInfo s;
    s.name = name;
    s.sheet = e.value("sheet", "");
    s.sx = e.value("x", 0);
    s.sy = e.value("y", 0);
    s.w = e.value("w", 0);
    s.h = e.value("h", 0);
    s.frames = std::max(1, e.value("frames", 1));
    s.xorigin = e.value("xorigin", 0.0);
    s.yorigin = e.value("yorigin", 0.0);
    s.speed = e.value("speed", 0.0);
    s.alphaMask = e.value("mask", "bbox") == "alpha";
    if (s.sheet.empty() || s.w <= 0 || s.h <= 0) continue;
    sprites_.emplace(name, std::move(s));
  }
  return true;
}

const SpriteInfo* Sprites::find(const std::string& name) const {
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return &it->second;
  if (!name.empty() && reportUnknown_ && reported_.insert(name).second) reportUnknown_(name);
  return nullptr;
}

bool Sprites::solidAt(const SpriteInfo& s, int frame, int px, int py) const {
  if (px < 0 || py < 0 || px >= s.w || py >= s.h) return false;
  if (!s.alphaMask) return true;
  if (s.masks.empty()) loadMasks(s);
  if (s.masks.empty()) return true;  // no pixels to read: fall back to the box
  const auto& mask = s.masks[static_cast<size_t>(frame) % s.masks.size()];
  return mask[static_cast<size_t>(py) * s.w + px];
}

const Pixels* Sprites::sheetPixels(const std::string& file) const {
  auto& sheet = sheets_[file];
  if (!sheet) {
    sheet = std::make_shared<Pixels>();
    if (!decoder_ || !decoder_(dir_ + "/" + file, *sheet)) sheet->w = sheet->h = 0;
  }
  return sheet->w == 0 ? nullptr : sheet.get();
}

void Sprites::loadMasks(const SpriteInfo& s) const {
  const Pixels* sheet = sheetPixels(s.sheet);
  if (!sheet) return;
  s.masks.assign(s.frames, std::vector<bool>(static_cast<size_t>(s.w) * s.h, false));
  for (int f = 0; f < s.frames; ++f) {
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        const int sx = s.sx + f * s.w + x, sy = s.sy + y;
        if (sx < sheet->w && sy < sheet->h && sheet->alphaAt(sx, sy) > kSolidAlpha)
          s.masks[f][static_cast<size_t>(y) * s.w + x] = true;
      }
    }
  }
}

}  // namespace hog
