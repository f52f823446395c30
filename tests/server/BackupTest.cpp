// hog-server backup: a copy of a live SQLite store taken under load, which
// a server restored on it then serves with every submission acknowledged
// before the backup began; and the backups it refuses.
#include <signal.h>

#include "ChildServer.h"
#include "SubmissionLoad.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> serverArgs(const std::filesystem::path& dataDir) {
  return {"--port", "0", "--data-dir", dataDir.string(), "--player-rate", "0", "--address-rate", "0",
          "--request-rate", "0"};
}

// The load runs before, during and after the copy, so the backup works on a database that is being
// written. The copy is then checked twice: through a server started on it, and by opening the
// store directly.
TEST(BackupTest, CopyTakenUnderLoadRestoresEverythingAcknowledgedBefore) {
  ScratchDir dir;
  const auto live = dir.path() / "live", restored = dir.path() / "restored";
  const auto copy = dir.path() / "copy.sqlite3";
  ChildServer server(serverArgs(live));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0);

  // Atomics cannot be copied, so the vector is made at its size and filled afterwards.
  std::vector<std::atomic<int>> ports(4);
  for (auto& p : ports) p = port;
  Load load(ports);
  std::this_thread::sleep_for(500ms);
  // Read before the backup process starts, so everything counted here must be in the copy; later
  // submissions may or may not be.
  const std::size_t before = load.acknowledgedSoFar();
  ChildServer backup({"backup", copy.string(), "--data-dir", live.string()});
  EXPECT_EQ(backup.exitStatus(), 0) << backup.errors();
  std::this_thread::sleep_for(300ms);  // the load goes on after the copy
  load.stop();
  server.signal(SIGTERM);
  EXPECT_EQ(server.exitStatus(), 0);
  // If no submission was acknowledged after the count was taken, the copy was not made under load
  // and the test would prove nothing.
  ASSERT_LT(before, load.acknowledged().size()) << "the load stopped before the backup";

  // Restored as docs/protocol.md says: the copy is the folder's database.
  std::filesystem::create_directories(restored);
  std::filesystem::copy_file(copy, restored / "leaderboard.sqlite3");
  // A leftover write-ahead log would mean that copying the one file could lose data.
  EXPECT_FALSE(std::filesystem::exists(copy.string() + "-wal")) << "the copy must be one file";
  {
    ChildServer again(serverArgs(restored));
    const int restoredPort = again.waitUntilListening();
    ASSERT_GT(restoredPort, 0) << again.errors();
    const long long count = std::stoll(post(restoredPort, "f=cr").text);
    EXPECT_GE(count, static_cast<long long>(before));
    // The upper bound allows one stored but unacknowledged submission for each of the four ports.
    EXPECT_LE(count, static_cast<long long>(load.acknowledged().size() + ports.size()));
    EXPECT_EQ(post(restoredPort, submit("mi", "Back", 5, 9'000'000)).text, "1");
    again.signal(SIGTERM);
    EXPECT_EQ(again.exitStatus(), 0);
  }
  // Opened only after the restored server has exited, so the test reads the file with no server
  // writing to it.
  SqliteStore store(restored / "leaderboard.sqlite3", std::cerr);
  expectAllKept(store, load, before);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;  // after "backup"; DIR is the test's folder
  int status;
};

class BackupRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BackupRefusedTest, MakesNoCopy) {
  ScratchDir dir;
  std::vector<std::string> args{"backup"};
  for (std::string arg : GetParam().args) {
    // Replaces the first DIR in an argument, so "DIR/copy" becomes a path inside the scratch
    // folder; a second one in the same argument would stay.
    if (auto at = arg.find("DIR"); at != std::string::npos) arg.replace(at, 3, dir.path().string());
    args.push_back(arg);
  }
  ChildServer backup(args);
  EXPECT_EQ(backup.exitStatus(), GetParam().status) << backup.errors();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "copy"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "copy.part"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "leaderboard.sqlite3")) << "a backup made the store it copies";
}

// Status 1 is for a well-formed command whose folder holds no database; status 2 is for arguments
// that cannot be carried out, with no target file or with a Redis store. The case name becomes
// part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Backups, BackupRefusedTest,
    ::testing::Values(RefusedCase{"NoDatabase", {"DIR/copy", "--data-dir", "DIR"}, 1},
                      RefusedCase{"NoFile", {"--data-dir", "DIR"}, 2},
                      RefusedCase{"RedisStore", {"DIR/copy", "--store", "redis://127.0.0.1:1", "--data-dir", "DIR"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hog::server::test
