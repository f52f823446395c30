/*
 * Levels are grouped in bands: the place within a band picks the room, and the band itself picks
 * the four objects, so all levels of one band list the same objects.
 */
#include "shell/RunLayout.h"

#include "rules/SceneRooms.h"
#include "shell/Permutation.h"
#include "shell/Run.h"

namespace hog {

namespace {
constexpr int kBandSize = rules::kSceneRooms;  // levels of a band, one for each scene room
constexpr int kSlots = 4;
}  // namespace

void drawRunLayout(GlobalState& g, Random& random) {
  drawPermutation(g.run.random_number, random);
  drawPermutation(g.run.random_level, random);
}

std::optional<std::string> roomForLevel(const GlobalState& g) {
  if (g.run.level < 1 || g.run.level > kLastLevel) return std::nullopt;
  // Level 23 gives 22 % 10 + 1 = 3, the third entry of the room permutation.
  const int positionInBand = (g.run.level - 1) % kBandSize + 1;
  const int room = g.run.random_level[positionInBand];
  if (room < 1 || room > kBandSize) return std::nullopt;
  return rules::sceneRoom(room);
}

std::optional<int> objectForSlot(const GlobalState& g, int slot) {
  if (slot < 1 || slot > kSlots || g.run.level > kLastLevel) return std::nullopt;
  const int band = g.run.level < 1 ? 0 : (g.run.level - 1) / kBandSize;
  // Level 23 is in band 2, so slot 4 reads entry 12; level 100 with slot 4 reads the last, 40.
  const int object = g.run.random_number[kSlots * band + slot];
  if (object < 1 || object > 40) return std::nullopt;
  return object;
}

}  // namespace hog
