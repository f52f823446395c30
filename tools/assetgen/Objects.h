// What the ten scene rooms show: for each, forty hidden objects (colour
// emoji, each used by one room only) and the decoys that fill the scene
// around them, each with the size of the thing it shows and where such a
// thing can be; and the groups of things a player could take for one
// another, kept apart from the objects they resemble.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace assetgen {

// Where a thing can be in a scene: standing on furniture (a shelf, a table,
// a counter), on the floor or the ground, perched on a rail or a rock; hung
// from a hook; hung on a wall; in the air; afloat or swimming at the surface
// of the sea or a pond; growing in soil (a
// flower bed, a vegetable patch, a pot); under water (a rock pool, a tank).
enum Place : unsigned {
  kShelf = 1, kGround = 2, kPerch = 4, kHang = 8, kWall = 16, kFly = 32, kSwim = 64, kGrow = 128, kUnder = 256
};

// How big the thing is in life: a ring, a cup, a teapot, a guitar, a bicycle.
enum Size : int { kTiny = 1, kSmall, kMedium, kLarge, kHuge };

// What kind of goods a thing is, for a place that holds one kind alone (a
// market stall's fruit crates, its bread baskets, a hat stand's hats and
// scarves); most things are none.
enum Goods : unsigned { kProduce = 1, kBakery = 2, kDeli = 4, kSweets = 8, kDrinks = 16, kMoney = 32, kClothes = 64 };

struct Thing {
  char32_t code;
  std::string_view name;
  Size size;
  unsigned places = kShelf;
  unsigned goods = 0;
};

struct RoomTheme {
  std::string_view name;
  std::array<Thing, 40> objects;
  std::vector<Thing> decoys;  // of the room's theme, none of its objects nor like one
};

constexpr int kRooms = 10;
constexpr int kObjectsPerRoom = 40;
extern const std::array<RoomTheme, kRooms> kThemes;

// Things a player could take for one another (a mouse and a rat, a key and
// an old key): a room's decoys and decorations hold no member of a group one
// of its objects is in, and no room hides two of one group.
extern const std::vector<std::vector<char32_t>> kLookAlikes;
// Whether a and b are the same thing or could be taken for one another.
bool alike(char32_t a, char32_t b);

}  // namespace assetgen
