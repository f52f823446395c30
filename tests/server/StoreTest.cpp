// The store against a plain model: after any mix of single-mode, multi-mode
// and replace writes, every rank, best score, count and list row is what
// sorting all records gives, also after the file is opened again.
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "StoreKinds.h"
#include "SqliteTamper.h"

namespace hog::server::test {
namespace {

struct ModelRecord {
  long long player;
  std::string name;
  long long score;
  // Breaks ties between equal scores: the lower number came first and ranks higher.
  long long arrival;
};

// Keeps records in a plain vector and sorts a copy for each question, so its answers rest on the
// sort order alone and not on any index that a write would have to keep up to date.
class Model {
 public:
  // A player's first score adds a record. After that the name is taken from each submission, but
  // only a strictly higher score changes the rank: an equal one keeps its earlier arrival.
  void single(const Submission& s) {
    auto best = own(s.player, 0);
    if (!best) return add(s);
    (*best)->name = s.name;
    if (s.score > (*best)->score) raise(**best, s.score);
  }
  void add(const Submission& s) { records_.push_back({s.player, s.name, s.score, next_++}); }
  // `row` counts from 1 in the player's own rank order. The score is set even when it is lower:
  // with 900 and 250, replacing row 2 by 100 leaves 900 and 100. With fewer than `row` records
  // nothing changes.
  bool replace(long long row, const Submission& s) {
    auto record = own(s.player, row - 1);
    if (!record) return false;
    (*record)->name = s.name;
    raise(**record, s.score);
    return true;
  }

  std::vector<ModelRecord> ranked() const {
    auto sorted = records_;
    // No two records share an arrival, so the order is total and an unstable sort still gives one
    // result.
    std::ranges::sort(sorted, [](const auto& a, const auto& b) {
      return a.score != b.score ? a.score > b.score : a.arrival < b.arrival;
    });
    return sorted;
  }
  std::optional<long long> rank(long long player) const {
    auto sorted = ranked();
    auto it = std::ranges::find(sorted, player, &ModelRecord::player);
    if (it == sorted.end()) return std::nullopt;
    // The first match is the player's best record; index 0 is rank 1.
    return it - sorted.begin() + 1;
  }
  std::optional<long long> best(long long player) const {
    auto sorted = ranked();
    auto it = std::ranges::find(sorted, player, &ModelRecord::player);
    return it == sorted.end() ? std::nullopt : std::optional(it->score);
  }
  std::size_t count() const { return records_.size(); }

 private:
  // A fresh arrival puts the record behind those that already have the same score: raised to 900
  // as arrival 5, it ranks below a 900 of arrival 3.
  void raise(ModelRecord& record, long long score) {
    record.score = score;
    record.arrival = next_++;
  }
  // The player's `offset`-th record in the player's own rank order.
  std::optional<ModelRecord*> own(long long player, long long offset) {
    // Pointers into records_, so that callers can change the record in place; the next add() may
    // move the vector and leave them dangling.
    std::vector<ModelRecord*> mine;
    for (auto& record : records_)
      if (record.player == player) mine.push_back(&record);
    std::ranges::sort(mine, [](auto* a, auto* b) {
      return a->score != b->score ? a->score > b->score : a->arrival < b->arrival;
    });
    if (offset >= static_cast<long long>(mine.size())) return std::nullopt;
    return mine[offset];
  }
  std::vector<ModelRecord> records_;
  // Shared by add() and raise(), so new and changed records stand in one order of arrival.
  long long next_ = 0;
};

void expectSame(Store& store, const Model& model, long long players) {
  ASSERT_EQ(store.count(), static_cast<long long>(model.count()));
  // Players without a record are asked for too: both sides must then give nullopt.
  for (long long player = 0; player < players; ++player) {
    EXPECT_EQ(store.rank(player), model.rank(player)) << "player " << player;
    EXPECT_EQ(store.bestScore(player), model.best(player)) << "player " << player;
  }
  auto expected = model.ranked();
  auto rows = store.top(static_cast<long long>(expected.size()));
  // Stops here on a mismatch, as the loop below indexes both lists by the same i.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << "row " << i + 1;
    EXPECT_EQ(rows[i].score, expected[i].score) << "row " << i + 1;
  }
  // Samples ranks 1, 8, 15 and so on; the rank just past the last must have no score.
  for (std::size_t rank = 1; rank <= expected.size(); rank += 7)
    EXPECT_EQ(store.scoreAtRank(static_cast<long long>(rank)), expected[rank - 1].score) << "rank " << rank;
  EXPECT_EQ(store.scoreAtRank(static_cast<long long>(expected.size()) + 1), std::nullopt);
}

class StoreModelTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(StoreModelTest, RanksAndListsAgreeWithSortingAllRecords) {
  StoreData data(GetParam());
  constexpr long long kPlayers = 60;
  Model model;
  {
    auto opened = data.open();
    Store& store = *opened;
    // A fixed seed gives the same writes on every run and for both stores, so a failing write
    // number can be reproduced.
    std::mt19937 random(2024);
    for (int i = 0; i < 400; ++i) {
      // Few distinct scores, so that ties are common; 0 and the top too.
      long long score = std::array<long long, 5>{0, 100, 250, 900, rules::kMaxScore}[random() % 5];
      // The write's number in the name tells records of equal score apart, so a wrong order among
      // ties shows up in the list.
      Submission s{static_cast<long long>(random() % kPlayers), "N" + std::to_string(i), score};
      switch (random() % 3) {
        case 0: store.submitSingle(s), model.single(s); break;
        case 1: store.submitMulti(s), model.add(s); break;
        default: {
          // Rows 1 to 3 often go past what a player has, so refused replaces are compared as well.
          long long row = 1 + random() % 3;
          EXPECT_EQ(store.replace(row, s), model.replace(row, s)) << "write " << i;
        }
      }
    }
    expectSame(store, model, kPlayers);
  }
  // The first store closed with its block, so this one can answer only from what was kept in the
  // data.
  expectSame(*data.open(), model, kPlayers);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreModelTest, ::testing::Values(StoreKind::sqlite, StoreKind::redis), storeName);

}  // namespace
}  // namespace hog::server::test

namespace hog::server::test {
namespace {

TEST(StoreTest, RecordsThatBreakTheRulesAreSetAsideAndReported) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  {
    SqliteStore store(file, std::cerr);
    store.submitSingle({1, "Ann", 500});
    store.submitSingle({2, "Bo", 300});
  }
  // Thirteen rows, of which twelve break a rule. Row 19 holds 9007199254740991, the highest score
  // taken, and row 11 is one above it.
  tamper(file,
         "INSERT INTO records (id, player, name, score) VALUES"
         " (10, 3, 'Neg', -5), (11, 4, 'Huge', 9007199254740992), (12, 5, 'Text', 'lots'),"
         " (13, 6, 'Half', 12.5), (14, 7, '', 10), (15, 8, 'ABCDEFGHIJKLMNO', 10),"
         " (16, 9, 'Tab' || char(9), 10), (17, -1, 'Who', 10), (18, 'x', 'Who', 10),"
         " (19, 10, 'Top', 9007199254740991), (0, 11, 'Zero', 10), (-3, 12, 'Neg', 10),"
         " (9000000000000000, 13, 'Past', 10)");
  std::ostringstream log;
  {
    SqliteStore store(file, log);
    EXPECT_EQ(store.count(), 3);  // Ann, Bo and Top, at the highest score taken
    EXPECT_EQ(store.rank(10), 1);
    EXPECT_EQ(store.rank(1), 2);
    EXPECT_EQ(store.bestScore(3), std::nullopt);
    ASSERT_EQ(store.top(10).size(), 3u);
    EXPECT_EQ(store.top(10)[2].name, "Bo");
  }
  // The word before the number keeps id 0 from matching inside "record 10".
  for (long long id : {10LL, 11LL, 12LL, 13LL, 14LL, 15LL, 16LL, 17LL, 18LL, 0LL, -3LL, 9000000000000000LL})
    EXPECT_NE(log.str().find("record " + std::to_string(id) + " set aside"), std::string::npos) << id << "\n" << log.str();
  EXPECT_EQ(log.str().find("record 19"), std::string::npos) << log.str();

  // Kept, out of the way: the next start finds nothing to report.
  std::ostringstream again;
  SqliteStore reopened(file, again);
  EXPECT_EQ(again.str(), "");
  EXPECT_EQ(reopened.count(), 3);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM rejected_records", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // The thirteen rows written above less row 19.
  EXPECT_EQ(sqlite3_column_int(count, 0), 12);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

}  // namespace
}  // namespace hog::server::test

namespace hog::server::test {
namespace {

// Commits only append to the WAL; the checkpointer copies it into the file
// in the background while the store is open.
TEST(StoreTest, CommitsReachTheFileWhileItIsOpen) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  SqliteStore store(file, std::cerr);
  const auto before = std::filesystem::file_size(file);
  for (int i = 0; i < 200; ++i) store.submitMulti({i, "Player" + std::to_string(i), i});
  // The copying runs in the background, so the test polls for up to five seconds and goes on as
  // soon as the size changes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::filesystem::file_size(file) == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(std::filesystem::file_size(file), before);
  EXPECT_EQ(store.count(), 200);
}

}  // namespace
}  // namespace hog::server::test
