// The notice that the player's progress is not being saved. When the latest
// write of a storage file failed (the disk full, the storage folder
// read-only, a folder where the save file belongs), the player is told once,
// over the game, with the reason; the notice stays for kShownFrames and goes
// at once when a save works again (saving is tried again at every save
// point). A new reason is told again. The debug log has a line whenever
// saving stops or works again.
#pragma once

#include <string>

#include "runtime/Services.h"

namespace hog {

class SaveNotice {
 public:
  static constexpr long kShownFrames = 10 * 60;
  // Where the notice may lie, at the top of the port, in port pixels (it is as wide as its text).
  static constexpr Rect kStrip{40, 8, 920, 52};

  // Once a frame: looks at the storage.
  void update(const Files& files, DebugLog& log);
  void draw(Draw& draw) const;
  // The text shown now; empty when none.
  std::string text() const;

 private:
  std::string problem_;  // what the storage said last
  long left_ = 0;        // frames the notice stays
};

}  // namespace hog
