/*
 * Gathers finished sprites and lays them out as rows of frames on one picture. The helpers set a
 * sprite's origin; Sheet::add only stores it, so nothing is packed or checked until write. That
 * call sorts pointers to the stored sprites, fixes every place, and only then knows how big the
 * sheet must be before it draws the frames, fills the index and saves the PNGs.
 */
#include "Atlas.h"

#include <algorithm>

namespace assetgen {

Sprite centred(std::string name, std::vector<Image> frames, double speed) {
  Sprite s{std::move(name), std::move(frames)};
  s.xorigin = s.frames[0].w / 2.f;
  s.yorigin = s.frames[0].h / 2.f;
  s.speed = speed;
  return s;
}

Sprite topLeft(std::string name, std::vector<Image> frames, double speed) {
  Sprite s{std::move(name), std::move(frames)};
  s.speed = speed;
  return s;
}

bool Sheet::write(const std::string& dir, nlohmann::json& index) const {
  constexpr int kMaxWidth = 2048, kGap = 2;
  // Tallest first, then by name, so that the packing is the same every run.
  std::vector<const Sprite*> order;
  for (const Sprite& s : sprites_) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) {
    if (a->frames[0].h != b->frames[0].h) return a->frames[0].h > b->frames[0].h;
    return a->name < b->name;
  });
  struct Place {
    const Sprite* sprite;
    int x, y;
  };
  std::vector<Place> places;
  int x = 0, y = 0, shelf = 0, width = 0;
  for (const Sprite* s : order) {
    // A sprite's frames lie side by side in one strip: 4 frames 32 wide take 4 * 32 + 2 = 130. A
    // strip wider than the limit still gets a shelf, as x is then 0, and widens the sheet.
    int w = static_cast<int>(s->frames.size()) * s->frames[0].w + kGap;
    if (x > 0 && x + w > kMaxWidth) {
      y += shelf + kGap;
      x = 0;
      shelf = 0;
    }
    places.push_back({s, x, y});
    x += w;
    width = std::max(width, x);
    shelf = std::max(shelf, s->frames[0].h);
  }
  // At least one pixel each way, so that a sheet without sprites still has a size.
  Image sheet(std::max(1, width), std::max(1, y + shelf));
  const bool sharp = std::any_of(sprites_.begin(), sprites_.end(), [](const Sprite& s) { return !s.sharp.empty(); });
  Image sharpSheet(sharp ? 2 * sheet.w : 0, sharp ? 2 * sheet.h : 0);
  for (const Place& p : places) {
    const Sprite& s = *p.sprite;
    int fw = s.frames[0].w, fh = s.frames[0].h;
    for (size_t f = 0; f < s.frames.size(); ++f) {
      const int x = p.x + static_cast<int>(f) * fw;
      composite(sheet, s.frames[f], x, p.y);
      // Exactly twice the size: a sprite without sharper frames is its own enlarged.
      if (sharp)
        composite(sharpSheet, crop(f < s.sharp.size() ? s.sharp[f] : resize(s.frames[f], 2 * fw, 2 * fh), 0, 0, 2 * fw, 2 * fh), 2 * x, 2 * p.y);
    }
    index[s.name] = {{"sheet", file_},      {"x", p.x},           {"y", p.y},
                     {"w", fw},             {"h", fh},            {"frames", s.frames.size()},
                     {"xorigin", s.xorigin}, {"yorigin", s.yorigin}, {"speed", s.speed},
                     {"mask", s.alphaMask ? "alpha" : "bbox"}};
  }
  const std::string sharpFile = file_.substr(0, file_.rfind('.')) + "@2x.png";
  return writePng(dir + "/sprites/" + file_, sheet) && (!sharp || writePng(dir + "/sprites/" + sharpFile, sharpSheet));
}

}  // namespace assetgen
