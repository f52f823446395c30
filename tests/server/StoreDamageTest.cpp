// The SQLite store against damage from outside: a damaged file refused and
// left as it is, a second server on the same data folder refused, and rows
// another program wrote set aside, each with the real server on real files.
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "ChildServer.h"
#include "SqliteTamper.h"

namespace hog::server::test {
namespace {

std::vector<std::string> onFreePort(const std::filesystem::path& dataDir) {
  return {"--port", "0", "--data-dir", dataDir.string()};
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The answer of `sql` (one text), on the file opened read-only.
std::string ask(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string answer = "(no answer)";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return answer;
}

// The byte offset of the first page of the index records_by_player.
std::streamoff indexPage(const std::filesystem::path& file) {
  return (std::stoll(ask(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'records_by_player'")) - 1) * 4096;
}

struct Damage {
  const char* what;
  std::function<void(const std::filesystem::path& file)> apply;
};

const Damage kDamages[] = {
    {"one bit of an index entry flipped: player 9's record filed under player 13",
     [](const std::filesystem::path& file) {
       // The entry (player 9, score 1009, id 9, and the row's id): its
       // header (5 bytes; integers of 1, 2, 1 and 1 byte), then the values.
       const std::string entry{'\x05', '\x01', '\x02', '\x01', '\x01', '\x09', '\x03', '\xF1', '\x09', '\x09'};
       const std::streamoff page = indexPage(file);
       const std::string bytes = contents(file).substr(page, 4096);
       const auto at = bytes.find(entry);
       ASSERT_NE(at, std::string::npos) << "no entry of player 9 in the index's page";
       std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
       damage.seekp(page + static_cast<std::streamoff>(at) + 5);
       damage.put('\x0D');  // 9 ^ 4
       damage.close();
       // A b-tree still in order: only a check of the index against the
       // table finds it.
       EXPECT_EQ(ask(file, "PRAGMA quick_check"), "ok");
     }},
    {"the index's first page zeroed past its header",
     [](const std::filesystem::path& file) {
       std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
       damage.seekp(indexPage(file) + 8);
       damage << std::string(4000, '\0');
     }},
    {"the file cut to 0 bytes", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }},
};

TEST(StoreDamageTest, ADamagedDatabaseIsRefusedAndLeftAsItIs) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    ScratchDir dir;
    const auto file = dir.path() / "leaderboard.sqlite3";
    {
      SqliteStore store(file, std::cerr);
      std::vector<Submission> players;
      for (int player = 1; player <= 9; ++player) players.push_back({player, "P" + std::to_string(player), 1000 + player});
      store.import(players);
    }
    ask(file, "SELECT 1");  // the last connection: the WAL is in the file now
    damage.apply(file);
    const std::string damaged = contents(file);

    ChildServer server(onFreePort(dir.path()));
    EXPECT_EQ(server.exitStatus(), 1);
    EXPECT_NE(server.errors().find("the database is damaged"), std::string::npos) << server.errors();
    EXPECT_TRUE(contents(file) == damaged) << "the damaged file was changed";
  }
}

TEST(StoreDamageTest, ASecondServerOnTheDataFolderIsRefused) {
  ScratchDir dir;
  auto first = std::make_unique<ChildServer>(onFreePort(dir.path()));
  const int port = first->waitUntilListening();
  ASSERT_GT(port, 0);
  ASSERT_EQ(post(port, submit("si", "Ann", 500, 1)).status, 200);

  ChildServer second(onFreePort(dir.path()));
  EXPECT_EQ(second.exitStatus(), 1);
  EXPECT_NE(second.errors().find("is in use by another server (process " + std::to_string(first->pid()) + ")"),
            std::string::npos)
      << second.errors();
  EXPECT_EQ(post(port, "f=cr").text, "1");

  // The folder is free again once its server has gone, however it ended.
  first->signal(SIGKILL);
  EXPECT_EQ(first->exitStatus(), -1);
  first.reset();
  ChildServer next(onFreePort(dir.path()));
  const int nextPort = next.waitUntilListening();
  ASSERT_GT(nextPort, 0) << next.errors();
  EXPECT_EQ(post(nextPort, "f=cr").text, "1");
}

// An interrupted start leaves nothing behind that the next start would take
// for damage: a new file appears whole, and a half-made one is made again.
TEST(StoreDamageTest, ANewStoreIsMadeOnlyWhereNoFileIs) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  std::ofstream(dir.path() / "leaderboard.sqlite3.new") << "cut short";
  {
    SqliteStore store(file, std::cerr);
    store.submitSingle({1, "Ann", 500});
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "leaderboard.sqlite3.new"));
  EXPECT_EQ(ask(file, "SELECT name FROM records"), "Ann");
}

// A record with the last id SQLite can give would make every later raise
// overflow the ids: it is set aside, and raises go on.
TEST(StoreDamageTest, ARecordWithTheLastPossibleIdIsSetAsideAndRaisesGoOn) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  {
    SqliteStore store(file, std::cerr);
    store.submitSingle({1, "Ann", 500});
  }
  tamper(file, "INSERT INTO records (id, player, name, score) VALUES (9223372036854775807, 2, 'Bo', 300)");
  std::ostringstream log;
  LiveServer server(std::make_unique<SqliteStore>(file, log));
  EXPECT_NE(log.str().find("record 9223372036854775807 set aside"), std::string::npos) << log.str();
  for (int raise = 1; raise <= 3; ++raise) {
    ASSERT_EQ(server.post(submit("si", "Ann", 500 + raise, 1)).text, "1") << "raise " << raise;
    ASSERT_EQ(server.post(submit("si", "Cy", 100 + raise, 3)).text, "1") << "raise " << raise;
  }
  EXPECT_EQ(server.post("f=hs&u=" + u(1) + "&gi=1").text, "503");
  EXPECT_EQ(server.post("f=cr").text, "2");
  // Ids still in order of arrival: of two equal scores the first ranks higher.
  ASSERT_EQ(server.post(submit("si", "Di", 503, 4)).text, "1");
  EXPECT_EQ(server.post("f=gr&u=" + u(4) + "&gi=1").text, "2");
}

}  // namespace
}  // namespace hog::server::test
