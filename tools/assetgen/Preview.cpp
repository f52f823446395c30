/*
 * Renders two pictures for looking over the assets: a labelled sheet of sprites, and a room put
 * together from its background, its placed sprites and a sample HUD. Both read sprites/index.json,
 * whose entries say where a sprite's frames lie in a sheet file; spriteFrame cuts a frame out, and
 * sheet keeps decoded files for reuse. The layout list and the draw order hold pointers into the
 * parsed JSON, so that must stay in place until drawing ends.
 */
#include "Preview.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "Scenes.h"
#include "Text.h"
#include "rules/SceneRooms.h"

namespace assetgen {

namespace {
// Parsing with exceptions off turns a missing or malformed file into a discarded value, which
// callers detect with is_object().
nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// The cache is per thread and keyed by file name alone, so a thread should keep to one assetDir.
// std::map never moves its entries, so returned references survive later insertions.
const Image& sheet(const std::string& assetDir, const std::string& file) {
  thread_local std::map<std::string, Image> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  Rgba8 raw;
  readPng(assetDir + "/sprites/" + file, raw);
  return cache[file] = fromRgba8(raw);
}
}  // namespace

// Frames lie side by side, so frame 2 of a 64 wide sprite starts 128 pixels right of the entry's
// x. An empty sheet or a width of 0 yields an empty image.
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
    // Long animations are cut to 12 frames. The extra 20 in height holds the label, drawn at y
    // with the frames 16 below it.
    int w = e["w"].get<int>() * std::min(e["frames"].get<int>(), 12) + kGap, h = e["h"].get<int>() + 20;
    // A new line starts below the tallest item of the line just ended.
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
  const std::string name = hog::rules::sceneRoom(room);
  nlohmann::json def = readJson(assetDir + "/rooms/" + name + ".json");
  nlohmann::json index = readJson(assetDir + "/sprites/index.json");
  Rgba8 raw;
  if (!def.is_object() || !index.is_object() || !readJpeg(assetDir + "/" + hog::rules::scenePicture(room), raw)) return false;
  Image out = fromRgba8(raw);
  // Higher depth first, as the game draws.
  std::vector<const nlohmann::json*> order;
  for (auto& inst : def["instances"])
    if (inst.contains("sprite")) order.push_back(&inst);
  // The stable sort keeps instances of equal depth in file order; a missing depth counts as 0.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->value("depth", 0) > b->value("depth", 0); });
  for (const nlohmann::json* inst : order) {
    const nlohmann::json& e = index[(*inst)["sprite"].get<std::string>()];
    Image frame = spriteFrame(assetDir, e, 0);
    // Subtracting the origin puts that point of the sprite on the instance's position: x 300 with
    // xorigin 32 starts at 268.
    assetgen::composite(out, frame, (*inst)["x"].get<int>() - static_cast<int>(e["xorigin"].get<float>()),
                        (*inst)["y"].get<int>() - static_cast<int>(e["yorigin"].get<float>()));
  }
  // The HUD on top where the start-up room's templates stand, as in play:
  // three listed objects and one found.
  std::map<std::string, std::pair<int, int>> hud;
  // This room is optional: without it hud stays empty, and draw and text skip their items.
  nlohmann::json startUp = readJson(assetDir + "/rooms/Start_Up.json");
  if (startUp.is_object())
    for (auto& inst : startUp["instances"]) hud[inst.value("kind", "")] = {inst.value("x", 0), inst.value("y", 0)};
  auto draw = [&](const std::string& sprite, const std::string& kind) {
    if (!index.contains(sprite) || !hud.count(kind)) return;
    const nlohmann::json& e = index[sprite];
    auto [x, y] = hud[kind];
    assetgen::composite(out, spriteFrame(assetDir, e, 0), x - static_cast<int>(e["xorigin"].get<float>()),
                        y - static_cast<int>(e["yorigin"].get<float>()));
  };
  if (index.contains("spr_layout")) assetgen::composite(out, spriteFrame(assetDir, index["spr_layout"], 0), 0, 0);
  draw("spr_hog_exit", "Code_Exit");
  draw("spr_hint", "Code_Hint");
  for (int k = 1; k <= 3; ++k) draw(hog::rules::findListSprite(room, k), "Code_Outline_" + std::to_string(k));
  draw("spr_cross", "Code_Outline_4");
  TextStyle hudFont;
  hudFont.size = 26;
  // Sets the shared style's size on each call, so one call's size does not carry over to the next.
  auto text = [&](const std::string& kind, const std::string& value, int size) {
    hudFont.size = size;
    if (hud.count(kind)) drawText(out, hud[kind].first, hud[kind].second, value, hudFont);
  };
  text("Code_Score", "1250", 26);
  text("Code_Multiplier", "3", 26);
  text("Code_Timer", "45", 40);
  return writePng(file, out);
}

}  // namespace assetgen
