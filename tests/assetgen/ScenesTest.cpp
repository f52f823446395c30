// The scene rooms as assetgen placed them, checked on the manifest written
// beside each scene picture (Level_<R>_BG.json) and on the sprites and the
// room definition that the game plays: sizes, overlaps, positions, where
// each thing stands, and nothing a player could take for a hidden object.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Objects.h"
#include "Scenes.h"
#include "tests/assetgen/AssetFolder.h"

namespace {

using assetgen::test::AssetFolder;
using assetgen::test::kAssets;
using nlohmann::json;

constexpr int kSolid = 128;  // a thing's own pixels; its shadow is fainter

// Edges in pixels, with r and b one past the last pixel. A thing that covers columns 10 to 14 has
// l = 10 and r = 15, so w() is 5 with no correction.
struct Box {
  int l = 0, t = 0, r = 0, b = 0;
  int w() const { return r - l; }
  int h() const { return b - t; }
};
Box boxOf(const json& j) { return {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()}; }

// The manifest writes codes as bare hexadecimal, so "1F511" becomes 0x1F511. An empty string
// becomes 0, because std::stoul would throw on it.
char32_t codeOf(const std::string& hex) { return hex.empty() ? 0 : static_cast<char32_t>(std::stoul(hex, nullptr, 16)); }

// A hidden object as the game draws it.
struct Hidden {
  int n = 0;
  const hog::InstanceDef* def = nullptr;
  const hog::SpriteInfo* sprite = nullptr;
  int left = 0, top = 0;  // the sprite's top-left in the room
  Box solid;              // its own pixels the sprite shows, in the room
  int area = 0;           // how many
  Box whole;              // the whole thing as the manifest tells it, in front of what or not
  json entry;             // its line in the manifest
};

class SceneRoom : public AssetFolder, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const int r = GetParam();
    theme = &assetgen::kThemes[r - 1];
    std::ifstream in(kAssets + "/Level_" + std::to_string(r) + "_BG.json");
    manifest = json::parse(in, nullptr, false);
    ASSERT_TRUE(manifest.is_object()) << "no manifest beside the scene";
    room = rooms_->find("Level_" + std::to_string(r));
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(manifest["hidden"].size(), 40u);
    for (int n = 1; n <= 40; ++n) {
      Hidden h;
      h.n = n;
      h.def = &room->instances[n];
      h.sprite = sprites_->find(h.def->sprite.value_or(""));
      ASSERT_NE(h.sprite, nullptr);
      h.left = static_cast<int>(std::lround(h.def->x - h.sprite->xorigin));
      h.top = static_cast<int>(std::lround(h.def->y - h.sprite->yorigin));
      h.solid = {1 << 20, 1 << 20, -1, -1};
      for (int y = 0; y < h.sprite->h; ++y)
        for (int x = 0; x < h.sprite->w; ++x)
          if (alpha(*h.sprite, 0, x, y) > kSolid) {
            h.solid.l = std::min(h.solid.l, h.left + x), h.solid.t = std::min(h.solid.t, h.top + y);
            h.solid.r = std::max(h.solid.r, h.left + x + 1), h.solid.b = std::max(h.solid.b, h.top + y + 1);
            ++h.area;
          }
      for (const json& e : manifest["hidden"])
        if (e["n"] == n) h.entry = e;
      ASSERT_FALSE(h.entry.is_null()) << "object " << n << " is not in the manifest";
      h.whole = boxOf(h.entry["box"]);
      hidden.push_back(h);
    }
  }
  bool solidAt(const Hidden& h, int x, int y) const { return alpha(*h.sprite, 0, x - h.left, y - h.top) > kSolid; }
  bool drawnAt(const Hidden& h, int x, int y) const { return alpha(*h.sprite, 0, x - h.left, y - h.top) > 12; }
  // b is drawn over a: nearer (lower depth), or as near and later in the room.
  static bool over(const Hidden& b, const Hidden& a) {
    return b.def->depth.value_or(0) < a.def->depth.value_or(0) || (b.def->depth == a.def->depth && b.n > a.n);
  }
  const assetgen::Thing* thing(char32_t code) const {
    for (const auto& t : theme->objects)
      if (t.code == code) return &t;
    for (const auto& t : theme->decoys)
      if (t.code == code) return &t;
    return nullptr;
  }
  const json* surface(const std::string& name) const {
    for (const json& s : manifest["surfaces"])
      if (s["name"] == name) return &s;
    return nullptr;
  }

  const assetgen::RoomTheme* theme = nullptr;
  json manifest;
  const hog::RoomDef* room = nullptr;
  std::vector<Hidden> hidden;
};

TEST_P(SceneRoom, HiddenObjectsAreBigEnoughToFindAndTap) {
  for (const Hidden& h : hidden) {
    SCOPED_TRACE(h.entry["name"].get<std::string>());
    const Box& told = h.whole;
    const int across = std::min(told.w(), told.h()), along = std::max(told.w(), told.h());
    EXPECT_TRUE(across >= 32 || (across >= 24 && along >= 48)) << told.w() << " x " << told.h();
    // What the sprite shows of it lies in the box the manifest tells, and
    // is not a sliver: at least as wide across as an elongated object.
    EXPECT_GE(h.solid.l, told.l - 3);
    EXPECT_GE(h.solid.t, told.t - 3);
    EXPECT_LE(h.solid.r, told.r + 3);
    EXPECT_LE(h.solid.b, told.b + 3);
    EXPECT_GE(std::min(h.solid.w(), h.solid.h()), 24) << "in view: " << h.solid.w() << " x " << h.solid.h();
  }
}

// Things in front of a hidden object (the picture's own, painted over by
// the room's front layer and nearer decoys, which its sprite leaves out,
// and nearer hidden objects drawn over it) hide at most half of it.
TEST_P(SceneRoom, AtLeastHalfOfEachHiddenObjectIsInView) {
  for (const Hidden& h : hidden) {
    SCOPED_TRACE(h.entry["name"].get<std::string>());
    const int whole = h.entry["area"].get<int>();
    EXPECT_LE(h.area, whole + whole / 50) << "the sprite shows more of it than the whole thing";
    int inView = 0;
    for (int y = h.solid.t; y < h.solid.b; ++y)
      for (int x = h.solid.l; x < h.solid.r; ++x) {
        if (!solidAt(h, x, y)) continue;
        inView += std::none_of(hidden.begin(), hidden.end(), [&](const Hidden& o) { return &o != &h && over(o, h) && solidAt(o, x, y); });
      }
    EXPECT_GE(2 * inView, whole) << inView << " of " << whole << " pixels in view";
  }
}

TEST_P(SceneRoom, NoTwoHiddenObjectsOverlapByMoreThanAQuarterOfTheSmaller) {
  for (size_t i = 0; i < hidden.size(); ++i)
    for (size_t j = i + 1; j < hidden.size(); ++j) {
      const Hidden &a = hidden[i], &b = hidden[j];
      int shared = 0;
      // Only the part common to both boxes is walked, and it is empty when they lie apart. A pixel
      // counts when both objects are solid there, so a shadow that falls on a neighbour is no
      // overlap.
      for (int y = std::max(a.solid.t, b.solid.t); y < std::min(a.solid.b, b.solid.b); ++y)
        for (int x = std::max(a.solid.l, b.solid.l); x < std::min(a.solid.r, b.solid.r); ++x) shared += solidAt(a, x, y) && solidAt(b, x, y);
      EXPECT_LE(shared, std::min(a.area, b.area) / 4)
          << a.entry["name"].get<std::string>() << " and " << b.entry["name"].get<std::string>();
    }
}

TEST_P(SceneRoom, EachObjectsPositionIsItsOwnToTap) {
  for (const Hidden& h : hidden) {
    SCOPED_TRACE(h.entry["name"].get<std::string>());
    const int x = static_cast<int>(h.def->x), y = static_cast<int>(h.def->y);
    int solid = 0;
    // Looks at the 5 by 5 pixels around the position, which leaves room for a slightly inexact
    // tap. At least 15 of the 25 must be solid, and nothing nearer may draw on any of them, not
    // even its shadow.
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        solid += solidAt(h, x + dx, y + dy);
        for (const Hidden& o : hidden)
          if (&o != &h && over(o, h)) {
            EXPECT_FALSE(drawnAt(o, x + dx, y + dy)) << "under " << o.entry["name"].get<std::string>();
          }
      }
    EXPECT_TRUE(solidAt(h, x, y));
    EXPECT_GE(solid, 15) << "too thin to tap at its position";
    EXPECT_EQ(h.entry["tap"][0].get<int>(), x);
    EXPECT_EQ(h.entry["tap"][1].get<int>(), y);
  }
}

// Where a thing is on its surface: standing with its base on a line or a
// floor, in a pot, hanging from a hook, or inside a wall, air or water area.
void expectOnItsSurface(const json& s, const Box& b) {
  const std::string kind = s["kind"];
  const double x0 = s["box"][0], y0 = s["box"][1], x1 = s["box"][2], y1 = s["box"][3];
  const double cx = (b.l + b.r) / 2.0, cy = (b.t + b.b) / 2.0;
  if (kind == "line") {
    EXPECT_NEAR(b.b, y0, 4) << "not standing on its line";
    EXPECT_GE(cx, x0 - 2);
    EXPECT_LE(cx, x1 + 2);
  } else if (kind == "floor") {
    EXPECT_GE(b.b, y0 - 1) << "standing behind its floor";
    EXPECT_LE(b.b, y1 + 4) << "standing in front of its floor";
    EXPECT_GE(cx, x0 - 2);
    EXPECT_LE(cx, x1 + 2);
  } else if (kind == "hooks" || kind == "pots") {
    const bool atOne = std::any_of(s["spots"].begin(), s["spots"].end(), [&](const json& h) { return std::abs(cx - h.get<double>()) <= 3; });
    if (kind == "hooks") {
      EXPECT_NEAR(b.t, y0, 3) << "not hanging from its hooks";
      EXPECT_TRUE(atOne) << "between the hooks";
    } else {
      EXPECT_NEAR(b.b, y0, 4) << "not standing in its pot";
      EXPECT_TRUE(atOne) << "between the pots";
    }
  } else if (kind == "water") {  // wholly in it: not over the sky behind the sea, nor on the sand in front
    EXPECT_GE(b.l, x0 - 2);
    EXPECT_LE(b.r, x1 + 2);
    EXPECT_GE(b.t, y0 - 2) << "out of the water";
    EXPECT_LE(b.b, y1 + 2) << "out of the water";
  } else {
    EXPECT_GE(cx, x0 - 2) << kind;
    EXPECT_LE(cx, x1 + 2) << kind;
    EXPECT_GE(cy, y0 - 2) << kind;
    EXPECT_LE(cy, y1 + 2) << kind;
  }
}

bool accepts(const json& surface, unsigned places) {
  const char* names[] = {"shelf", "ground", "perch", "hang", "wall", "fly", "swim", "grow", "under"};
  for (int bit = 0; bit < 9; ++bit)
    if ((places & (1u << bit)) && std::find(surface["accepts"].begin(), surface["accepts"].end(), names[bit]) != surface["accepts"].end())
      return true;
  return false;
}

// Whether a surface that holds some goods alone (a stall's fruit crate) takes these.
bool sells(const json& surface, unsigned goods) {
  if (surface["sells"].empty()) return true;
  const char* names[] = {"produce", "bakery", "deli", "sweets", "drinks", "money", "clothes"};
  for (int bit = 0; bit < 7; ++bit)
    if ((goods & (1u << bit)) && std::find(surface["sells"].begin(), surface["sells"].end(), names[bit]) != surface["sells"].end()) return true;
  return false;
}

TEST_P(SceneRoom, EverythingIsInThePlayBandOnASurfaceItBelongsOn) {
  for (const char* group : {"hidden", "decoys", "decorations"})
    for (const json& e : manifest[group]) {
      SCOPED_TRACE(std::string(group) + " " + e.value("name", e.value("sprite", "")));
      const Box b = boxOf(e["box"]);
      EXPECT_GE(b.l, assetgen::kBandLeft);
      EXPECT_LE(b.r, assetgen::kBandRight);
      EXPECT_GE(b.t, assetgen::kBandTop) << "under the HUD's top bar";
      EXPECT_LE(b.b, assetgen::kBandBottom) << "under the find list";
      const json* s = surface(e["surface"]);
      ASSERT_NE(s, nullptr) << "on no surface of the room";
      expectOnItsSurface(*s, b);
      if (std::string(group) == "decorations") continue;
      const assetgen::Thing* t = thing(codeOf(e["code"]));
      ASSERT_NE(t, nullptr) << "not of the room's theme";
      EXPECT_TRUE(accepts(*s, t->places)) << "does not belong on the " << (*s)["name"].get<std::string>();
      EXPECT_TRUE(sells(*s, t->goods)) << "not of the goods of the " << (*s)["name"].get<std::string>();
      EXPECT_LE(t->size, (*s)["largest"].get<int>()) << "too big for the " << (*s)["name"].get<std::string>();
      EXPECT_GE(t->size, (*s)["smallest"].get<int>()) << "too small for the " << (*s)["name"].get<std::string>();
    }
}

TEST_P(SceneRoom, NothingElseCouldBeTakenForAHiddenObject) {
  for (const Hidden& h : hidden) {
    const char32_t code = codeOf(h.entry["code"]);
    // Object n of the room has to be entry n - 1 of the theme's table. The other tests also look
    // up an object's size and name through this order.
    EXPECT_EQ(code, theme->objects[h.n - 1].code) << "object " << h.n << " shows another thing than its list picture";
    for (const Hidden& o : hidden)
      if (&o != &h) {
        EXPECT_FALSE(assetgen::alike(code, codeOf(o.entry["code"]))) << h.entry["name"] << " and " << o.entry["name"];
      }
    for (const json& d : manifest["decoys"])
      EXPECT_FALSE(assetgen::alike(code, codeOf(d["code"]))) << "a decoy " << d["name"] << " like " << h.entry["name"];
    for (const json& d : manifest["decorations"])
      EXPECT_FALSE(assetgen::alike(code, codeOf(d["shows"]))) << d["sprite"] << " shows " << h.entry["name"];
  }
  EXPECT_GE(manifest["decoys"].size(), 15u) << "a bare room";
}

// How big a thing is drawn for where it is: its longer side over the scale there.
double lifeSize(const json& surface, const Box& b) {
  const double back = surface["scale"][0], front = surface["scale"][1], y0 = surface["box"][1], y1 = surface["box"][3];
  const std::string kind = surface["kind"];
  double scale = front;
  // Only floors and water have depth, so the scale runs from back to front there and other
  // surfaces use the front scale. Requiring y1 > y0 also keeps the division below from being by
  // zero.
  if ((kind == "floor" || kind == "water") && y1 > y0) {
    const double y = kind == "floor" ? b.b - 2 : (b.t + b.b) / 2.0;
    // With scales 0.5 and 1 on a floor from 400 to 500, a base at 452 gives y = 450, halfway, and
    // a scale of 0.75. A thing 60 pixels long there counts as 80. The clamp holds a base slightly
    // off the floor to the nearer end's scale.
    scale = back + (front - back) * std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
  }
  return std::max(b.w(), b.h()) / scale;
}

TEST_P(SceneRoom, BiggerThingsInLifeAreDrawnBigger) {
  for (const Hidden& a : hidden)
    for (const Hidden& b : hidden) {
      const assetgen::Thing &big = theme->objects[a.n - 1], &small = theme->objects[b.n - 1];
      if (big.size < small.size + 2) continue;  // two sizes apart: a book and a key, a bicycle and a cup
      EXPECT_GT(lifeSize(*surface(a.entry["surface"]), a.whole), lifeSize(*surface(b.entry["surface"]), b.whole))
          << big.name << " drawn no bigger than " << small.name;
    }
}

// Range leaves out its end, so the + 1 is what brings in the last room.
INSTANTIATE_TEST_SUITE_P(Rooms, SceneRoom, ::testing::Range(1, assetgen::kRooms + 1));

TEST(SceneTables, NoRoomHidesLookAlikesOrDecoysWithWhatItHides) {
  for (const auto& theme : assetgen::kThemes) {
    SCOPED_TRACE(std::string(theme.name));
    for (const auto& o : theme.objects) {
      for (const auto& other : theme.objects)
        if (&other != &o) {
          // Checks the tables alone, without a placed room, so a bad pair of entries shows even if
          // no manifest was written.
          EXPECT_FALSE(assetgen::alike(o.code, other.code)) << o.name << " and " << other.name;
        }
      for (const auto& d : theme.decoys) EXPECT_FALSE(assetgen::alike(o.code, d.code)) << "decoy " << d.name << " for " << o.name;
    }
  }
  // The groups hold what a player would confuse, the table's own examples among them.
  for (auto [a, b] : {std::pair<char32_t, char32_t>{0x1F401, 0x1F400}, {0x2618, 0x1F340}, {0x1F511, 0x1F5DD}, {0x1FABA, 0x1FAB9}})
    EXPECT_TRUE(assetgen::alike(a, b));
  // Guards the other direction: a comparison that called everything alike would pass the examples
  // above.
  EXPECT_FALSE(assetgen::alike(0x1F401, 0x1F511));
}

}  // namespace
