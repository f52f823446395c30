// The scene rooms' names and the names of their pictures, shared by the
// asset generator, which writes them, and the game, which reads them:
// scene room r (1..10) is "Level_r", its picture "Level_r_BG.jpg", and the
// find list shows hidden object n (1..40) by a sprite of its own per room.
#pragma once

#include <string>
#include <string_view>

namespace hog::rules {

inline constexpr int kSceneRooms = 10;

inline std::string sceneRoom(int room) { return "Level_" + std::to_string(room); }
inline std::string scenePicture(int room) { return sceneRoom(room) + "_BG.jpg"; }

// The number of the scene room of that name; 0 for any other room.
inline int sceneRoomNumber(std::string_view name) {
  for (int r = 1; r <= kSceneRooms; ++r)
    if (name == sceneRoom(r)) return r;
  return 0;
}

// The find-list sprite of hidden object n in scene room r: rooms 1..4 have
// the families L1..L4 with no suffix, 5..8 the same with _II, 9 and 10 the
// families L1 and L2 with _III; family L1 has the middle number 1, the
// others the object's number ("L1_1_7", "L2_12_12_II", "L1_1_40_III").
inline std::string findListSprite(int room, int n) {
  static constexpr const char* kSuffix[] = {"", "_II", "_III"};
  const int family = (room - 1) % 4 + 1;
  const int middle = family == 1 ? 1 : n;
  return "L" + std::to_string(family) + "_" + std::to_string(middle) + "_" + std::to_string(n) + kSuffix[(room - 1) / 4];
}

}  // namespace hog::rules
