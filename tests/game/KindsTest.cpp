// Kinds go by type in the game's code, but room files and a few references
// between subsystems still name them: every room, and what the game makes
// while it runs there, names only registered kinds.
#include <gtest/gtest.h>

#include "tests/harness/Harness.h"

namespace hog::test {
namespace {

TEST(Kinds, EveryRoomAndWhatItMakesNamesOnlyRegisteredKinds) {
  Scenario s;
  const RoomLibrary& rooms = s.game().rooms();
  for (int i = 0; i < rooms.size(); ++i) {
    s.gotoRoom(rooms.at(i)->name);
    s.wait(30);
  }
  for (const std::string& line : s.debugLog()) EXPECT_EQ(line.find("unknown object kind"), std::string::npos) << line;
}

}  // namespace
}  // namespace hog::test
