/*
 * Ties a list entry to its hidden object through their shared number: the entry's alarm sets the
 * object's L, and a find sets L_Dead here, which the entry's step turns into a crossed-out mark.
 */
#include "level/FindListEntry.h"

#include "level/HiddenObject.h"
#include "rules/SceneRooms.h"
#include "runtime/Game.h"

namespace hog {

namespace {
constexpr int kEnableDelay = 5;  // frames before the listed object can be found
}  // namespace

std::optional<std::string> FindListEntry::pictureFor(const std::string& room, int n) {
  const int r = rules::sceneRoomNumber(room);
  if (r == 0) return std::nullopt;
  return rules::findListSprite(r, n);
}

FindListEntry::FindListEntry(int n) : n_(n) {
  // Scene room 1's picture is only a default; onCreate replaces it when pictureFor knows the
  // current room.
  sprite = rules::findListSprite(1, n);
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
