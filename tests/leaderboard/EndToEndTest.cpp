// The game against the real leaderboard server on loopback: a cleared level
// with a new best opens the level map, the best goes to the board, and the
// player's rank shows on the refresh button beside the table of the board.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "leaderboard/objDrawScoreTable.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

#ifdef HOG_SERVER_BINARY

// hog-server as a child process on a free port of 127.0.0.1 with its own
// data folder; stopped (SIGTERM, then SIGKILL after 5 s) at the end.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& dataDir) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      const std::string factor = std::to_string(build::kIdFactor);
      execl(HOG_SERVER_BINARY, HOG_SERVER_BINARY, "--address", "127.0.0.1", "--port", "0", "--data-dir",
            dataDir.c_str(), "--id-factor", factor.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    output_ = out[0];  // kept open: a write of the server never meets a closed pipe
    port_ = readPort(output_);
  }
  ~ServerProcess() {
    if (pid_ > 0) stop();
    if (output_ >= 0) close(output_);
  }
  int port() const { return port_; }

 private:
  // The port from the line "listening on http://127.0.0.1:PORT", within 5 s.
  static int readPort(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  }
  void stop() {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 500; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};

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
    options.leaderboardUrl =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/alpha/Tessaly/myway/lbpdo.php?";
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
    ASSERT_TRUE(s.tapInstance("Code_Refresh_LevelMap"));
    s.wait(10);  // the panels are back and ask afresh
    ASSERT_TRUE(runUntil(s, [&] { return rankLine(s) && rankLine(s)->name == "Your Rank : 2"; }))
        << (rankLine(s) ? rankLine(s)->name : "no rank line");

    auto* table = s.game().first<objDrawScoreTable>();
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
    options.leaderboardUrl =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/alpha/Tessaly/myway/lbpdo.php?";
    Scenario s(options);
    s.g().board.uname = "Ann Lee";
    for (int i = 1; i <= 25; ++i) {
      SCOPED_TRACE("opening " + std::to_string(i));
      const int best = 1000 * i + 500;
      openLevelMapAfterClear(s, best, best - 1000, "Ann Lee");
      auto* table = s.game().first<objDrawScoreTable>();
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

#else

TEST(EndToEnd, EachNewBestShowsTheRankAndRowTheBoardHoldsAfterIt) {
  GTEST_SKIP() << "this build has no hog-server";
}

TEST(EndToEnd, ANewBestReachesTheBoardAndTheRankShowsOnTheRefreshButton) {
  GTEST_SKIP() << "this build has no hog-server";
}

#endif

}  // namespace
}  // namespace hog::test
