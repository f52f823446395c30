// The player's leaderboard identity: the id drawn once and kept in
// "gameSync.ini" across launches, sent as u on every request, and forgotten
// by the logout control, after which the game restarts with a new id.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "leaderboard/LogoutButton.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

std::string fileUid(Scenario& s) {
  auto ini = s.game().files().openIni("gameSync.ini");
  const std::string uid = ini->readText("players", "uid", "");
  ini->close();
  return uid;
}

TEST(PlayerIdentity, IsDrawnOnceAndReadBackAtTheNextLaunch) {
  BoardDouble board;
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("hog-identity-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  std::int64_t firstId = 0;
  ScenarioOptions options = board.options();
  options.dataDir = dataDir;
  {
    Scenario s(options);
    EXPECT_FALSE(s.game().files().storageExists("gameSync.ini"));
    s.gotoRoom("Level_Map");
    ASSERT_TRUE(s.game().files().storageExists("gameSync.ini"));
    firstId = s.g().board.uid;
    EXPECT_EQ(fileUid(s), std::to_string(firstId));
    // The rank request of the level map carries it.
    ASSERT_TRUE(runUntil(s, [&] { return !board.bodies("gr").empty(); }));
    EXPECT_EQ(board.bodies("gr").back(),
              "f=gr&u=" + std::to_string(firstId * s.game().settings().idFactor) + "&gi=1");
  }
  {
    options.seed = 99;  // another seed draws another id: the one read back must win
    Scenario again(options);
    again.gotoRoom("Level_Map");
    EXPECT_EQ(again.g().board.uid, firstId);
    again.gotoRoom("Level_Map");
    EXPECT_EQ(again.g().board.uid, firstId);
  }
  std::filesystem::remove_all(dataDir);
}

TEST(PlayerIdentity, AFileWithoutAnUsableIdGivesIdZero) {
  for (const char* content : {"[players]\n", "[players]\nuid=abc\n", "[players]\nuid=-5\n",
                              "[players]\nuid=99999999999999999999\n"}) {
    SCOPED_TRACE(content);
    Scenario s;
    std::ofstream(s.dataDir() + "/gameSync.ini") << content;
    s.gotoRoom("Level_Map");
    EXPECT_EQ(s.g().board.uid, 0);
  }
}

TEST(Logout, ForgetsTheIdAndRestartsWithANewOne) {
  Scenario s;
  s.gotoRoom("Level_Map");
  const std::int64_t oldId = s.g().board.uid;
  ASSERT_TRUE(s.tapInstance<LogoutButton>());
  EXPECT_FALSE(s.game().files().storageExists("gameSync.ini"));
  s.wait(2);
  EXPECT_EQ(s.room(), "Level_Map") << "the restart waits 3 frames";
  EXPECT_TRUE(runUntil(s, [&] { return s.room() == "Main_Screen"; }, 3)) << "the game restarted";
  s.gotoRoom("Level_Map");
  EXPECT_NE(s.g().board.uid, oldId);
  EXPECT_EQ(fileUid(s), std::to_string(s.g().board.uid));
}

TEST(Logout, OnlyATapThatBeganOnItCounts) {
  Scenario s;
  s.press(480, 600);  // the tap begins on the main screen
  s.wait(1);
  s.gotoRoom("Level_Map");
  const Instance* logout = s.game().first<LogoutButton>();
  s.move(logout->x, logout->y);
  s.wait(1);
  s.release();
  s.wait(5);
  EXPECT_TRUE(s.game().files().storageExists("gameSync.ini"));
  EXPECT_EQ(s.room(), "Level_Map");
}

TEST(Logout, DoesNothingWithoutTheFile) {
  Scenario s;
  s.gotoRoom("Level_Map");
  ASSERT_TRUE(s.game().files().storageDelete("gameSync.ini"));
  const std::int64_t id = s.g().board.uid;
  ASSERT_TRUE(s.tapInstance<LogoutButton>());
  s.wait(10);
  EXPECT_EQ(s.room(), "Level_Map");
  EXPECT_EQ(s.g().board.uid, id);
}

}  // namespace
}  // namespace hog::test
