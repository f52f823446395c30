#include "level/FindListEntry.h"

#include "level/HiddenObject.h"
#include "runtime/Game.h"

namespace hog {

namespace {
constexpr int kEnableDelay = 5;  // frames before the listed object can be found
constexpr int kRooms = 10;
}  // namespace

std::optional<std::string> FindListEntry::pictureFor(const std::string& room, int n) {
  // Rooms 1..4 have families L1..L4 with no suffix, 5..8 the same with _II,
  // 9 and 10 families L1 and L2 with _III. Family L1 has the middle number 1.
  int r = 0;
  for (int i = 1; i <= kRooms; ++i)
    if (room == "Level_" + std::to_string(i)) r = i;
  if (r == 0) return std::nullopt;
  static const char* suffix[] = {"", "_II", "_III"};
  const int family = (r - 1) % 4 + 1;
  const int middle = family == 1 ? 1 : n;
  return "L" + std::to_string(family) + "_" + std::to_string(middle) + "_" + std::to_string(n) +
         suffix[(r - 1) / 4];
}

FindListEntry::FindListEntry(int n) : n_(n) {
  sprite = pictureFor("Level_1", n).value();
  depth = -10;
}

void FindListEntry::onCreate() {
  L_Dead = 0;
  alarm[0] = kEnableDelay;
  if (const auto picture = pictureFor(game().roomName(), n_)) setSprite(*picture);
}

void FindListEntry::onAlarm(int n) {
  if (n != 0) return;
  for (Instance* inst : game().all(HiddenObject::kindOf(n_)))
    if (auto* hidden = dynamic_cast<HiddenObject*>(inst)) hidden->L = 1;
}

void FindListEntry::onStep() {
  if (L_Dead != 1) return;
  L_Dead = 0;
  game().changeAll(kind(), CrossedEntry::kKind);  // this instance is gone afterwards
}

}  // namespace hog
