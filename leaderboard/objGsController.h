// The leaderboard controller: the four configuration tables every
// leaderboard object reads, the player id (kept in "gameSync.ini") and the
// scroll state of the score table.
#pragma once

#include <string>

#include "leaderboard/GsTable.h"
#include "runtime/Game.h"

namespace hog {

class objGsController : public Instance {
 public:
  static constexpr std::string_view kKind = "objGsController";
  GsTable settings, table, Lang, font;

  void onCreate() override;
  // Font and colour of a row of the font table.
  TextStyle fontRow(int row) const;
  std::string syncFile() const { return settings.text(0); }
};

// The room's controller; one is made when the room has none, so that the
// tables and the player id exist before any leaderboard object reads them.
objGsController& gsController(const Instance& inst);

}  // namespace hog
