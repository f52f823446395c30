// Moderation on both stores: hidden records and banned players' records off
// the board, the ranks, the lowest score and the count at once, and back
// when shown again, also after the store is opened again; a name the
// blocklist holds refused; and the admin command beside a live server.
#include <signal.h>
#include <sqlite3.h>

#include <fstream>

#include "ChildServer.h"
#include "StoreKinds.h"
#include "server/NameBlocklist.h"

namespace hog::server::test {
namespace {

// Players 1, 2, 3 with 500, 400, 300; player 4 with 200 and 100 (multi).
class ModerationTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    // Single mode gives each of these players one record, so they hold places 1, 2 and 3.
    for (auto [player, name, score] : {std::tuple{1, "Ann", 500}, {2, "Bo", 400}, {3, "Cy", 300}})
      ASSERT_EQ(text(submit("si", name, score, player)), "1");
    // Multi mode keeps both submissions as records of their own. Each test thus starts from five
    // rows: Ann 500, Bo 400, Cy 300, Di 200, Di 100.
    ASSERT_EQ(text(submit("mi", "Di", 200, 4)), "1");
    ASSERT_EQ(text(submit("mi", "Di", 100, 4)), "1");
  }
  std::string text(const std::string& body) { return server_->text(body); }
  std::string board() { return text("f=tr&l=10&gi=1"); }
  // The rank is that of the player's best record still on the board, or "N/A" when none is.
  std::string rank(long long player) { return text("f=gr&u=" + u(player) + "&gi=1"); }
  // The id of the player's best record.
  long long idOf(long long player) { return server_->store().records(10, player).at(0).id; }
  // Goes straight to the live server's store, not over HTTP. The target is a record id for hide,
  // unhide and remove, but a player id for ban and unban. False means there was nothing to act on.
  bool moderate(Moderation action, long long target) { return server_->store().moderate(action, target); }

  // Must stay declared before server_, whose initializer opens the store from it. Members are
  // destroyed in reverse order, so the server also goes before the data it uses.
  StoreData data_{GetParam()};
  std::optional<LiveServer> server_{std::in_place, data_.open()};
};

TEST_P(ModerationTest, HiddenRecordLeavesTheBoardAndComesBack) {
  ASSERT_TRUE(moderate(Moderation::hide, idOf(2)));
  EXPECT_EQ(board(), "Ann,500|Cy,300|Di,200|Di,100");
  EXPECT_EQ(rank(2), "N/A");
  // With Bo's 400 out of the count, only Ann's 500 is ahead of Cy, who moves from 3 to 2.
  EXPECT_EQ(rank(3), "2");
  EXPECT_EQ(text("f=cr"), "4");
  EXPECT_EQ(text("f=hs&u=" + u(2) + "&gi=1"), "400") << "the player's own best counts it still";
  // A new best of the hidden record keeps it hidden.
  EXPECT_EQ(text(submit("si", "Bo2", 900, 2)), "1");
  // Single mode raised Bo's one record to 900, which would lead the board if the hidden state did
  // not stay with the record.
  EXPECT_EQ(board(), "Ann,500|Cy,300|Di,200|Di,100");
  EXPECT_TRUE(moderate(Moderation::hide, idOf(2))) << "hiding twice is no failure";

  // idOf still finds the record because records() returns hidden ones too.
  ASSERT_TRUE(moderate(Moderation::unhide, idOf(2)));
  EXPECT_EQ(board(), "Bo2,900|Ann,500|Cy,300|Di,200|Di,100");
  EXPECT_EQ(rank(2), "1");
}

TEST_P(ModerationTest, HidingAPlayersBestRanksTheNextRecord) {
  ASSERT_TRUE(moderate(Moderation::hide, idOf(4)));  // the 200
  // Di's 100 now stands for the player: 500, 400 and 300 are ahead of it, so the rank is 4.
  EXPECT_EQ(rank(4), "4");
  EXPECT_EQ(text("f=ls&gi=1"), "0") << "a board of 10 with 4 records takes any score";
}

TEST_P(ModerationTest, BannedPlayerIsOffTheBoardWithRecordsToCome) {
  // The target is player 4, not a record, so both of Di's rows leave together.
  ASSERT_TRUE(moderate(Moderation::ban, 4));
  EXPECT_EQ(board(), "Ann,500|Bo,400|Cy,300");
  EXPECT_EQ(rank(4), "N/A");
  EXPECT_EQ(text(submit("mi", "Di", 999, 4)), "1") << "a banned player's submission is taken, off the board";
  // Di's 999 would be the top score if banned players' records counted here.
  EXPECT_EQ(text("f=os&gi=1"), "500");
  // A player banned before any record of theirs.
  ASSERT_TRUE(moderate(Moderation::ban, 9));
  // The ban holds for a player id with no records yet, so Ed's first 700 is stored but stays off
  // the board.
  EXPECT_EQ(text(submit("si", "Ed", 700, 9)), "1");
  EXPECT_EQ(board(), "Ann,500|Bo,400|Cy,300");

  ASSERT_TRUE(moderate(Moderation::hide, idOf(4)));  // the 999, hidden while banned
  // Hiding and banning are separate states. Lifting the ban brings back Di's 200 and 100, while
  // the 999 stays hidden by its own mark.
  ASSERT_TRUE(moderate(Moderation::unban, 4));
  EXPECT_FALSE(moderate(Moderation::unban, 4)) << "no longer banned";
  EXPECT_EQ(board(), "Ann,500|Bo,400|Cy,300|Di,200|Di,100");
  // Seven records are stored by now; Di's hidden 999 and banned Ed's 700 are not counted.
  EXPECT_EQ(text("f=cr"), "5");
}

TEST_P(ModerationTest, DeletedRecordIsGoneAndThePlayerMayComeBack) {
  // The id is kept in a variable because idOf would throw once the player has no record left.
  const long long id = idOf(1);
  ASSERT_TRUE(moderate(Moderation::remove, id));
  // A removed id is unknown to every later action, so both calls report false.
  EXPECT_FALSE(moderate(Moderation::remove, id));
  EXPECT_FALSE(moderate(Moderation::hide, id));
  EXPECT_EQ(board(), "Bo,400|Cy,300|Di,200|Di,100");
  EXPECT_EQ(text("f=hs&u=" + u(1) + "&gi=1"), "0");
  EXPECT_EQ(text(submit("si", "Ann", 50, 1)), "1");
  // Nothing of the deletion sticks to the player: the new 50 is shown, behind 400, 300, 200 and
  // 100.
  EXPECT_EQ(rank(1), "5");
}

TEST_P(ModerationTest, ListShowsEveryRecordWithItsStateAndSurvivesReopening) {
  ASSERT_TRUE(moderate(Moderation::hide, idOf(2)));
  ASSERT_TRUE(moderate(Moderation::ban, 4));
  const long long bo = idOf(2);
  // The first pass checks the store that made the changes, the second the same data after closing
  // and opening, so the states must have been written out and not just held in memory.
  for (int opening = 0; opening < 2; ++opening) {
    std::vector<Record> records = server_->store().records(10);
    ASSERT_EQ(records.size(), 5u) << "opening " << opening;
    // The two flags are hidden, then banned. Rows come by falling score whatever their state, so
    // Bo's 400 is still at index 1 and Di's 200 at index 3.
    EXPECT_EQ(records[1], (Record{bo, 2, "Bo", 400, true, false}));
    EXPECT_TRUE(records[3].banned && !records[3].hidden && records[3].player == 4);
    EXPECT_EQ(records[4].score, 100);
    EXPECT_EQ(server_->store().records(2).size(), 2u);
    EXPECT_EQ(board(), "Ann,500|Cy,300") << "opening " << opening;
    EXPECT_EQ(rank(3), "2") << "opening " << opening;
    // The old server and its store must go first: emplace alone would evaluate data_.open() while
    // the old store was still open.
    server_.reset();
    server_.emplace(data_.open());
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ModerationTest, ::testing::Values(StoreKind::sqlite, StoreKind::redis), storeName);

TEST(NameFoldingTest, FoldsCaseAccentsAndSeparators) {
  // Case, spaces and punctuation go, accented letters lose their marks and ligatures are spelled
  // out. A combining accent is dropped like a built-in one, while a letter such as Ω stays as it
  // is, not even lowercased.
  const std::pair<const char*, const char*> cases[] = {
      {"Bad Word", "badword"},   {"B.A.D-w_o r d!", "badword"}, {"bädwörd", "badword"},
      {"ÆSTHETE", "aesthete"},   {"Straße", "strasse"},        {"Łódź", "lodz"},
      {"e\u0301te\u0301", "ete"}, {"Ωmega7", "Ωmega7"},          {"", ""},
  };
  for (auto [name, folded] : cases) EXPECT_EQ(foldName(name), folded) << name;
}

// Port 0 lets the system pick a free port, so tests can run side by side. The rates are set to 0
// because one player may post many times in a row here.
std::vector<std::string> serverArgs(const std::string& store, const std::filesystem::path& dataDir) {
  return {"--port", "0", "--store", store, "--data-dir", dataDir.string(), "--player-rate", "0", "--address-rate", "0"};
}

TEST(BlockedNamesTest, RefusedAtSubmissionLikeABadName) {
  ScratchDir dir;
  const auto words = dir.path() / "blocked.txt";
  // The temporary stream closes at the end of this statement, so the list is complete on disk
  // before the server starts.
  std::ofstream(words) << "# one a line\nbad word\nGRÜMPF\n";
  auto args = serverArgs("sqlite", dir.path());
  args.insert(args.end(), {"--blocked-names", words.string()});
  ChildServer server(args);
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  // Names arrive form-encoded, and both they and the list's words are compared folded. A blocked
  // word counts anywhere in the name: "xB.A.D.W.O.R.D" folds to "xbadword", which holds "badword",
  // while "badwolf" and "wordsmith" do not.
  const std::pair<const char*, bool> cases[] = {
      {"badword", true},        {"Bad+Word", true}, {"xB.A.D.W.O.R.D", true}, {"B%C3%A4dW%C3%B6rd", true},
      {"grumpf", true},         {"Gr%C3%BCmpf", true}, {"Bad+Wolf", false},      {"Wordsmith", false},
  };
  for (auto [name, blocked] : cases) {
    Answer answer = post(port, submit("si", name, 100, 1));
    EXPECT_EQ(answer.status, blocked ? 400 : 200) << name;
    if (blocked) {
      EXPECT_EQ(answer.text, "name is not allowed") << name;
    }
  }
  // All the posts are player 1's in single mode, so one record remains with the last accepted
  // name. The refused names left nothing behind.
  EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Wordsmith,100");

  // A word list that cannot be read stops the server from starting, rather than letting it run
  // unfiltered.
  ChildServer missing({"--port", "0", "--data-dir", dir.path().string(), "--blocked-names", "/nonexistent/words"});
  EXPECT_NE(missing.exitStatus(), 0);
}

// `hog-server admin ARGS...` against `store`: its exit status and output lines.
struct AdminRun {
  int status;
  std::vector<std::string> lines;
  std::string errors;
};
// Runs the command to its end. "admin" has to be the first argument; the store options follow the
// caller's own.
AdminRun admin(const std::string& store, const std::filesystem::path& dataDir, std::vector<std::string> args) {
  args.insert(args.begin(), "admin");
  args.insert(args.end(), {"--store", store, "--data-dir", dataDir.string()});
  ChildServer command(args);
  AdminRun run;
  // Each call yields the next line with its newline, which is cut off here. Only the end of the
  // output gives an empty string, since a blank line would still hold its newline.
  for (std::string line; !(line = command.firstLine()).empty();) run.lines.push_back(line.substr(0, line.size() - 1));
  run.status = command.exitStatus();
  run.errors = command.errors();
  return run;
}

// The id in the first row of `admin list`.
long long firstId(const AdminRun& list) { return std::stoll(list.lines.at(1).substr(0, list.lines.at(1).find('\t'))); }

TEST(AdminCommandTest, ChangesTheBoardOfALiveSqliteServerAtOnce) {
  ScratchDir dir;
  {
    ChildServer server(serverArgs("sqlite", dir.path()));
    const int port = server.waitUntilListening();
    ASSERT_GT(port, 0);
    ASSERT_EQ(post(port, submit("si", "Rude", 900, 1)).text, "1");
    ASSERT_EQ(post(port, submit("si", "Fine", 800, 2)).text, "1");
    AdminRun list = admin("sqlite", dir.path(), {"list"});
    ASSERT_EQ(list.status, 0) << list.errors;
    // The header and one row for each of the two records.
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0], "id\tplayer\tscore\tstate\tname");
    EXPECT_EQ(list.lines[1], std::to_string(firstId(list)) + "\t1\t900\tshown\tRude");

    // The change is made by another process while the server runs, so the server's very next
    // answers must take it in, the rank as well as the list.
    EXPECT_EQ(admin("sqlite", dir.path(), {"hide", std::to_string(firstId(list))}).status, 0);
    EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Fine,800");
    EXPECT_EQ(post(port, "f=gr&u=" + u(2) + "&gi=1").text, "1");
    EXPECT_EQ(admin("sqlite", dir.path(), {"ban", "2"}).status, 0);
    // Rude is hidden and Fine's player is banned, so no row is left.
    EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "");
    // Listing a player's records includes the hidden ones, with their state.
    EXPECT_EQ(admin("sqlite", dir.path(), {"player", "1"}).lines.at(1),
              std::to_string(firstId(list)) + "\t1\t900\thidden\tRude");
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitStatus(), 0);
  }
  // With no server, the command opens the store itself.
  EXPECT_EQ(admin("sqlite", dir.path(), {"unban", "2"}).status, 0);
  ChildServer server(serverArgs("sqlite", dir.path()));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0);
  // Only the ban was lifted. Rude's record is still hidden after the restart.
  EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Fine,800");
}

TEST(AdminCommandTest, ChangesEveryServerOnOneRedisAtOnce) {
  ScratchDir dir;
  RedisProcess redis(dir.path() / "redis");
  ASSERT_TRUE(redis.answering());
  // Two servers share one Redis, and each takes one of the submissions below.
  ChildServer first(serverArgs(redis.url(), dir.path())), second(serverArgs(redis.url(), dir.path()));
  const int a = first.waitUntilListening(), b = second.waitUntilListening();
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(post(a, submit("si", "Rude", 900, 1)).text, "1");
  ASSERT_EQ(post(b, submit("si", "Fine", 800, 2)).text, "1");
  // The limit of 1 leaves the header and the best record, Rude's 900, which is then deleted.
  AdminRun list = admin(redis.url(), dir.path(), {"list", "1"});
  ASSERT_EQ(list.lines.size(), 2u) << list.errors;
  EXPECT_EQ(admin(redis.url(), dir.path(), {"delete", std::to_string(firstId(list))}).status, 0);
  // Neither server was told of the deletion, yet both must answer without the record.
  for (int port : {a, b}) EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Fine,800") << port;
}

// Status 2 stands for a command line that makes no sense, 1 for a valid command that finds nothing
// to change.
struct MisuseCase {
  const char* name;
  std::vector<std::string> args;
  int status;
};

class AdminMisuseTest : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(AdminMisuseTest, ExitsWithItsStatus) {
  ScratchDir dir;
  { SqliteStore store(dir.path() / "leaderboard.sqlite3", std::cerr); }
  AdminRun run = admin("sqlite", dir.path(), GetParam().args);
  EXPECT_EQ(run.status, GetParam().status) << run.errors;
  EXPECT_FALSE(run.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, AdminMisuseTest,
                         ::testing::Values(MisuseCase{"NoAction", {}, 2}, MisuseCase{"UnknownAction", {"erase", "1"}, 2},
                                           MisuseCase{"IdNotANumber", {"hide", "x1"}, 2},
                                           MisuseCase{"NoId", {"delete"}, 2}, MisuseCase{"NoSuchRecord", {"hide", "77"}, 1},
                                           MisuseCase{"NotBanned", {"unban", "3"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of the earlier format (no hidden column, rejected_records of four
// columns) opens with its records, and sets a bad record aside still.
TEST(ModerationTest, FileOfEarlierFormatOpensAndMigrates) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // CREATE TABLE ... AS SELECT with WHERE 0 copies the columns and no rows. Record 2 has an empty
  // name and is the bad one.
  sqlite3_exec(db,
               "CREATE TABLE records (id INTEGER PRIMARY KEY, player INTEGER NOT NULL, name TEXT NOT NULL, "
               "score INTEGER NOT NULL CHECK (score >= 0));"
               "CREATE TABLE rejected_records AS SELECT * FROM records WHERE 0;"
               "INSERT INTO records VALUES (1, 1, 'Ann', 500), (2, 2, '', 400), (3, 3, 'Cy', 300);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  SqliteStore store(file, std::cerr);
  auto names = [&] {
    std::string text;
    for (const Row& row : store.top(10)) text += row.name + "," + std::to_string(row.score) + ";";
    return text;
  };
  // Opening the store already set record 2 aside, so its 400 is missing between the other two.
  EXPECT_EQ(names(), "Ann,500;Cy,300;");
  // Works only if the old file gained the hidden state and Ann's record kept its id 1.
  EXPECT_TRUE(store.moderate(Moderation::hide, 1));
  EXPECT_EQ(names(), "Cy,300;");
}

}  // namespace
}  // namespace hog::server::test
