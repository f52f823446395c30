#include "Preview.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "Scenes.h"
#include "Text.h"

namespace assetgen {

namespace {
nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

const Image& sheet(const std::string& assetDir, const std::string& file) {
  thread_local std::map<std::string, Image> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  Rgba8 raw;
  readPng(assetDir + "/sprites/" + file, raw);
  return cache[file] = fromRgba8(raw);
}
}  // namespace

Image spriteFrame(const std::string& assetDir, const nlohmann::json& e, int frame) {
  const Image& s = sheet(assetDir, e.value("sheet", ""));
  int w = e.value("w", 0), h = e.value("h", 0);
  if (s.w == 0 || w == 0) return {};
  return crop(s, e.value("x", 0) + frame * w, e.value("y", 0), w, h);
}

bool contactSheet(const std::string& assetDir, const std::string& file) {
  nlohmann::json index = readJson(assetDir + "/sprites/index.json");
  if (!index.is_object()) return false;
  constexpr int kWidth = 2000, kGap = 12;
  // Lay out first to learn the height.
  struct Item {
    std::string name;
    const nlohmann::json* entry;
    int x, y;
  };
  std::vector<Item> items;
  int x = kGap, y = kGap, row = 0;
  for (auto& [name, e] : index.items()) {
    if (name.rfind("spr_scene", 0) == 0 || name[0] == 'L' || name == "spr_glyphs") continue;
    int w = e["w"].get<int>() * std::min(e["frames"].get<int>(), 12) + kGap, h = e["h"].get<int>() + 20;
    if (x + w > kWidth) x = kGap, y += row + kGap, row = 0;
    items.push_back({name, &e, x, y});
    x += w + kGap;
    row = std::max(row, h);
  }
  Image out(kWidth, y + row + kGap);
  for (int j = 0; j < out.h; ++j)
    for (int i = 0; i < out.w; ++i) out.blend(i, j, ((i / 16 + j / 16) % 2) ? rgb(120, 120, 130) : rgb(150, 150, 160));
  TextStyle label;
  label.face = "DejaVuSans.ttf";
  label.size = 12;
  for (const Item& it : items) {
    const nlohmann::json& e = *it.entry;
    int frames = std::min(e["frames"].get<int>(), 12);
    for (int f = 0; f < frames; ++f) assetgen::composite(out, spriteFrame(assetDir, e, f), it.x + f * e["w"].get<int>(), it.y + 16);
    drawText(out, it.x, it.y, it.name, label);
  }
  return writePng(file, out);
}

bool composite(const std::string& assetDir, int room, const std::string& file) {
  std::string name = "Level_" + std::to_string(room);
  nlohmann::json def = readJson(assetDir + "/rooms/" + name + ".json");
  nlohmann::json index = readJson(assetDir + "/sprites/index.json");
  Rgba8 raw;
  if (!def.is_object() || !index.is_object() || !readJpeg(assetDir + "/" + name + "_BG.jpg", raw)) return false;
  Image out = fromRgba8(raw);
  // Higher depth first, as the game draws.
  std::vector<const nlohmann::json*> order;
  for (auto& inst : def["instances"])
    if (inst.contains("sprite")) order.push_back(&inst);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->value("depth", 0) > b->value("depth", 0); });
  for (const nlohmann::json* inst : order) {
    const nlohmann::json& e = index[(*inst)["sprite"].get<std::string>()];
    Image frame = spriteFrame(assetDir, e, 0);
    assetgen::composite(out, frame, (*inst)["x"].get<int>() - static_cast<int>(e["xorigin"].get<float>()),
                        (*inst)["y"].get<int>() - static_cast<int>(e["yorigin"].get<float>()));
  }
  // The HUD on top, as in play: three listed objects and one found.
  auto draw = [&](const std::string& sprite, int x, int y) {
    if (!index.contains(sprite)) return;
    const nlohmann::json& e = index[sprite];
    assetgen::composite(out, spriteFrame(assetDir, e, 0), x - static_cast<int>(e["xorigin"].get<float>()),
                        y - static_cast<int>(e["yorigin"].get<float>()));
  };
  draw("spr_layout", 0, 0);
  draw("spr_hog_exit", 52, 50);
  draw("spr_hint", 908, 50);
  const int slots[4] = {240, 400, 560, 720};
  for (int k = 0; k < 3; ++k) draw(findListName(room, k + 1), slots[k], 566);
  draw("spr_cross", slots[3], 566);
  TextStyle hud;
  hud.size = 26;
  drawText(out, 118, 30, "1250", hud);
  drawText(out, 760, 30, "3", hud);
  hud.size = 40;
  drawText(out, 452, 20, "45", hud);
  return writePng(file, out);
}

}  // namespace assetgen
