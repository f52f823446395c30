// Kinds and sprites go by compiler-checked names in the game's code, but room
// files and a few references between subsystems still name them as text:
// every room, and what the game makes and draws there, names only registered
// kinds and sprites the asset folder holds.
#include <gtest/gtest.h>

#include "tests/harness/Harness.h"

namespace hog::test {
namespace {

TEST(Names, EveryRoomAndWhatItMakesNamesOnlyRegisteredKindsAndKnownSprites) {
  Scenario s;
  const RoomLibrary& rooms = s.game().rooms();
  for (int i = 0; i < rooms.size(); ++i) {
    s.gotoRoom(rooms.at(i)->name);
    s.wait(30);
  }
  for (const std::string& line : s.debugLog()) {
    EXPECT_EQ(line.find("unknown object kind"), std::string::npos) << line;
    EXPECT_EQ(line.find("unknown sprite"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace hog::test
