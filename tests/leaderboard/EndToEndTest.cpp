// The game against the real leaderboard server on loopback: a cleared level
// with a new best opens the level map, the best goes to the board, and the
// player's rank shows on the refresh button beside the table of the board;
// a best left pending goes again until the server takes it or refuses it
// for good, and never for its name.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "leaderboard/GameSync.h"
#include "leaderboard/RefreshButton.h"
#include "leaderboard/ScoreTable.h"
#include "rules/Wire.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/HeldPort.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

#ifdef HOG_SERVER_BINARY

std::string endpointOn(int port);

// hog-server as a child process on a free port of 127.0.0.1 with its own
// data folder.
class ServerProcess {
 public:
  // `settings` are more flags, or others in place of the defaults.
  explicit ServerProcess(const std::string& dataDir, const std::vector<std::string>& settings = {}, int port = 0)
      : process_(HOG_SERVER_BINARY, withDefaults(dataDir, settings, port)), port_(process_.waitUntilListening()) {}
  int port() const { return port_; }
  // The game's leaderboard address on it.
  std::string url() const { return endpointOn(port_); }

 private:
  static std::vector<std::string> withDefaults(const std::string& dataDir, const std::vector<std::string>& settings,
                                               int port) {
    std::vector<std::string> args{"--address", "127.0.0.1", "--port", std::to_string(port), "--data-dir", dataDir,
                                  "--id-factor", std::to_string(build::kIdFactor)};
    args.insert(args.end(), settings.begin(), settings.end());  // a later flag wins
    return args;
  }
  ChildProcess process_;
  int port_;
};

std::string endpointOn(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(wire::kEndpoint) + "?";
}

const DrawCall* rankLine(Scenario& s) {
  for (const DrawCall* c : s.texts())
    if (c->name.rfind("Your Rank : ", 0) == 0) return c;
  return nullptr;
}

TEST(EndToEnd, ANewBestReachesTheBoardAndTheRankShowsOnTheRefreshButton) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("hog-e2e-" + std::to_string(getpid()));
  std::filesystem::remove_all(dataDir);
  {
    ServerProcess server(dataDir.string());
    ASSERT_GT(server.port(), 0) << "hog-server did not start";

    // Another player is on the board already, with a "<" in the name.
    httplib::Client client("127.0.0.1", server.port());
    const std::string bea = "f=si&n=Bea%3C3&s=9000&u=" + std::to_string(5 * build::kIdFactor) + "&gi=1";
    const auto seeded = client.Post("/alpha/Tessaly/myway/lbpdo.php", bea, "application/x-www-form-urlencoded");
    ASSERT_TRUE(seeded);
    ASSERT_EQ(seeded->status, 200) << seeded->body;

    ScenarioOptions options;
    options.leaderboardUrl = server.url();
    Scenario s(options);
    s.g().run.level = 5;
    s.g().run.score = 4200;
    s.g().board.credits = 1000;
    s.g().scene.levelclear = LevelClear::Yes;
    s.g().board.uname = "Ann Lee";
    s.gotoRoom("Level_Map");
    EXPECT_EQ(s.g().board.credits, 4200);
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }));

    // The rank request of the opening may have passed the submission: refresh.
    paced(s, 61);
    ASSERT_TRUE(s.tapInstance<RefreshButton>());
    s.wait(10);  // the panels are back and ask afresh
    ASSERT_TRUE(runUntil(s, [&] { return rankLine(s) && rankLine(s)->name == "Your Rank : 2"; }))
        << (rankLine(s) ? rankLine(s)->name : "no rank line");

    auto* table = s.game().first<ScoreTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1; }, 400));
    s.wait(1);
    ASSERT_EQ(table->name_list, (std::vector<std::string>{"Bea<3", "9000", "Ann Lee", "4200"}));
    EXPECT_EQ(textAt(s, table->x + 40, table->y + 64)->name, "Ann Lee");
    std::vector<std::string> secondRow;
    for (const DrawCall* c : s.texts())
      if (c->y == table->y + 64 && c->x >= table->x) secondRow.push_back(c->name);
    EXPECT_EQ(secondRow, (std::vector<std::string>{"2. ", "Ann Lee", "4200"}));
  }
  std::filesystem::remove_all(dataDir);
}

// Every opening of the level map with a new best shows the rank and the row
// that the board holds after that best, never those of the best before: the
// rank, the best scores and the list are asked for once the submission is
// answered. Thirty other players stand at 1,000 to 30,000; the player's best
// climbs past one of them at each opening.
TEST(EndToEnd, EachNewBestShowsTheRankAndRowTheBoardHoldsAfterIt) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("hog-e2e-climb-" + std::to_string(getpid()));
  std::filesystem::remove_all(dataDir);
  {
    ServerProcess server(dataDir.string());
    ASSERT_GT(server.port(), 0) << "hog-server did not start";
    constexpr int kOthers = 30;
    httplib::Client client("127.0.0.1", server.port());
    for (int k = 1; k <= kOthers; ++k) {
      const std::string body = "f=si&n=P" + std::to_string(k) + "&s=" + std::to_string(1000 * k) +
                               "&u=" + std::to_string((100 + k) * build::kIdFactor) + "&gi=1";
      const auto seeded = client.Post("/alpha/Tessaly/myway/lbpdo.php", body, "application/x-www-form-urlencoded");
      ASSERT_TRUE(seeded && seeded->status == 200);
    }

    ScenarioOptions options;
    options.leaderboardUrl = server.url();
    Scenario s(options);
    s.g().board.uname = "Ann Lee";
    for (int i = 1; i <= 25; ++i) {
      SCOPED_TRACE("opening " + std::to_string(i));
      const int best = 1000 * i + 500;
      openLevelMapAfterClear(s, best, best - 1000, "Ann Lee");
      auto* table = s.game().first<ScoreTable>();
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(runUntil(s, [&] { return table->dt == 1 && allAnswered(s); }, 600));
      s.wait(1);
      const int rank = kOthers + 1 - i;
      ASSERT_NE(rankLine(s), nullptr);
      EXPECT_EQ(rankLine(s)->name, "Your Rank : " + std::to_string(rank));
      if (rank <= 10) {
        const auto row = table->name_list.begin() + 2 * (rank - 1);
        ASSERT_GE(table->name_list.size(), static_cast<std::size_t>(2 * rank));
        EXPECT_EQ(row[0], "Ann Lee");
        EXPECT_EQ(row[1], std::to_string(best));
      } else {
        EXPECT_EQ(std::count(table->name_list.begin(), table->name_list.end(), "Ann Lee"), 0);
      }
    }
  }
  std::filesystem::remove_all(dataDir);
}

// A best left pending by an earlier launch goes to the board at the next
// level map (no new best now), and what the server answers decides its
// fate: a refusal for good (here from a server whose id factor does not
// divide the player's u: 400 for every submission) drops it with a line in
// the debug log; no answer at all keeps it, and it goes again at the next
// level map, where a server that takes it clears it. (Every status, 429 and
// 5xx among them, against the double: NameAndBestScoreTest.)
TEST(EndToEnd, APendingBestIsDroppedOnlyWhenTheServerRefusesItForGood) {
  struct Case {
    const char* what;
    bool serverRuns;
    bool kept;
  };
  for (const Case& c : {Case{"refused for good", true, false}, Case{"no answer", false, true}}) {
    SCOPED_TRACE(c.what);
    const auto dataDir = std::filesystem::temp_directory_path() / ("hog-e2e-pending-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    {  // the game, its writing thread and the servers end before their folder goes
      // Held while no server of this test runs there, so that no other
      // test's server answers in its place.
      HeldPort held;
      const int port = held.port();
      std::optional<ServerProcess> refusing;
      if (c.serverRuns) held.release();
      if (c.serverRuns)
        refusing.emplace(dataDir.string(),
                         std::vector<std::string>{"--id-factor", std::to_string(build::kIdFactor * 1000)}, port);
      // Player 1001 of this game, whose u no server with 1000 times its id
      // factor takes.
      const auto gameDir = dataDir / "game";
      std::filesystem::create_directories(gameDir);
      std::ofstream(gameDir / "gameSync.ini") << "[players]\nuid=" << 1001 * build::kIdFactor
                                               << "\npending_name=Ann Lee\npending_score=5000\n";
      ScenarioOptions options;
      options.leaderboardUrl = endpointOn(port);
      options.dataDir = gameDir.string();
      Scenario s(options);
      Files& files = s.game().files();
      const std::string syncFile = "gameSync.ini";
      ASSERT_TRUE(gamesync::readPending(files, syncFile));

      openLevelMapAfterClear(s, 0, 5000, "Ann Lee");
      ASSERT_EQ(s.g().board.uid, 1001 * build::kIdFactor);
      ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }, 600));
      EXPECT_EQ(gamesync::readPending(files, syncFile).has_value(), c.kept);
      const bool logged = std::ranges::any_of(s.game().log().lines(), [](const std::string& line) {
        return line.find("5000") != std::string::npos && line.find("refused for good (HTTP 400") != std::string::npos;
      });
      EXPECT_EQ(logged, !c.kept);

      if (c.kept) {
        held.release();
        ServerProcess taking(dataDir.string(), {}, port);
        ASSERT_GT(taking.port(), 0);
        s.gotoRoom("Level_Map");
        ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s) && !gamesync::readPending(files, syncFile); }, 600));
        httplib::Client client("127.0.0.1", port);
        const auto board =
            client.Post(std::string(wire::kEndpoint), "f=tr&l=10&gi=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(board);
        EXPECT_EQ(board->body, "Ann Lee,5000");
      }
    }
    std::filesystem::remove_all(dataDir);
  }
}

// A name the server would refuse as it is (a C1 control character, a tab,
// a byte that is no UTF-8, too long), left pending in gameSync.ini, goes as
// the name the board takes, and the board lists it: the best is never
// refused for its name.
TEST(EndToEnd, ANameTheServerWouldRefuseGoesAsTheBoardTakesIt) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("hog-e2e-names-" + std::to_string(getpid()));
  std::filesystem::remove_all(dataDir);
  {
    ServerProcess server(dataDir.string());
    ASSERT_GT(server.port(), 0) << "hog-server did not start";
    const auto gameDir = dataDir / "game";
    std::filesystem::create_directories(gameDir);
    std::ofstream(gameDir / "gameSync.ini") << "[players]\nuid=" << 1001 * build::kIdFactor
                                             << "\npending_name=Ann\xC2\x85Lee\t\xFF" "0123456789\npending_score=5000\n";
    ScenarioOptions options;
    options.leaderboardUrl = server.url();
    options.dataDir = gameDir.string();
    Scenario s(options);
    openLevelMapAfterClear(s, 0, 5000, "Enter Name");
    ASSERT_TRUE(runUntil(s, [&] { return allAnswered(s); }, 600));
    EXPECT_FALSE(gamesync::readPending(s.game().files(), "gameSync.ini")) << "the board took it";
    EXPECT_TRUE(std::ranges::none_of(s.game().log().lines(), [](const std::string& line) {
      return line.find("refused for good") != std::string::npos;
    }));

    httplib::Client client("127.0.0.1", server.port());
    const auto board = client.Post(std::string(wire::kEndpoint), "f=tr&l=10&gi=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->body, "Ann Lee \uFFFD" "01234,5000");
  }
  std::filesystem::remove_all(dataDir);
}

#else

TEST(EndToEnd, APendingBestIsDroppedOnlyWhenTheServerRefusesItForGood) {
  GTEST_SKIP() << "this build has no hog-server";
}

TEST(EndToEnd, EachNewBestShowsTheRankAndRowTheBoardHoldsAfterIt) {
  GTEST_SKIP() << "this build has no hog-server";
}

TEST(EndToEnd, ANewBestReachesTheBoardAndTheRankShowsOnTheRefreshButton) {
  GTEST_SKIP() << "this build has no hog-server";
}

TEST(EndToEnd, ANameTheServerWouldRefuseGoesAsTheBoardTakesIt) {
  GTEST_SKIP() << "this build has no hog-server";
}

#endif

}  // namespace
}  // namespace hog::test
