// The hidden objects of the ten scene rooms: forty colour emoji a room, each
// object used once over all rooms.
#pragma once

#include <array>
#include <string_view>

namespace assetgen {

struct HiddenObject {
  char32_t code;
  std::string_view name;
};

struct RoomTheme {
  std::string_view name;
  std::array<HiddenObject, 40> objects;
};

constexpr int kRooms = 10;
constexpr int kObjectsPerRoom = 40;
extern const std::array<RoomTheme, kRooms> kThemes;

}  // namespace assetgen
