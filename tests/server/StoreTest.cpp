// The store against a plain model: after any mix of single-mode, multi-mode
// and replace writes, every rank, best score, count and list row is what
// sorting all records gives, also after the file is opened again.
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "ServerFixture.h"

namespace hog::server::test {
namespace {

struct ModelRecord {
  long long player;
  std::string name;
  long long score;
  long long arrival;
};

class Model {
 public:
  void single(const Submission& s) {
    auto best = own(s.player, 0);
    if (!best) return add(s);
    (*best)->name = s.name;
    if (s.score > (*best)->score) raise(**best, s.score);
  }
  void add(const Submission& s) { records_.push_back({s.player, s.name, s.score, next_++}); }
  bool replace(long long row, const Submission& s) {
    auto record = own(s.player, row - 1);
    if (!record) return false;
    (*record)->name = s.name;
    raise(**record, s.score);
    return true;
  }

  std::vector<ModelRecord> ranked() const {
    auto sorted = records_;
    std::ranges::sort(sorted, [](const auto& a, const auto& b) {
      return a.score != b.score ? a.score > b.score : a.arrival < b.arrival;
    });
    return sorted;
  }
  std::optional<long long> rank(long long player) const {
    auto sorted = ranked();
    auto it = std::ranges::find(sorted, player, &ModelRecord::player);
    if (it == sorted.end()) return std::nullopt;
    return it - sorted.begin() + 1;
  }
  std::size_t count() const { return records_.size(); }

 private:
  void raise(ModelRecord& record, long long score) {
    record.score = score;
    record.arrival = next_++;
  }
  // The player's `offset`-th record in the player's own rank order.
  std::optional<ModelRecord*> own(long long player, long long offset) {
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
  long long next_ = 0;
};

void expectSame(Store& store, const Model& model, long long players) {
  ASSERT_EQ(store.count(), static_cast<long long>(model.count()));
  for (long long player = 0; player < players; ++player) {
    EXPECT_EQ(store.rank(player), model.rank(player)) << "player " << player;
  }
  auto expected = model.ranked();
  auto rows = store.top(static_cast<long long>(expected.size()));
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << "row " << i + 1;
    EXPECT_EQ(rows[i].score, expected[i].score) << "row " << i + 1;
  }
  if (!expected.empty()) {
    EXPECT_EQ(store.scoreAtRank(1), expected.front().score);
  }
}

TEST(StoreTest, RanksAndListsAgreeWithSortingAllRecords) {
  ScratchDir dir;
  const auto file = dir.path() / "leaderboard.sqlite3";
  constexpr long long kPlayers = 60;
  Model model;
  {
    Store store(file);
    std::mt19937 random(2024);
    for (int i = 0; i < 400; ++i) {
      // Few distinct scores, so that ties are common; 0 and the top too.
      long long score = std::array<long long, 5>{0, 100, 250, 900, kMaxScore}[random() % 5];
      Submission s{static_cast<long long>(random() % kPlayers), "N" + std::to_string(i), score};
      switch (random() % 3) {
        case 0: store.submitSingle(s), model.single(s); break;
        case 1: store.submitMulti(s), model.add(s); break;
        default: {
          long long row = 1 + random() % 3;
          EXPECT_EQ(store.replace(row, s), model.replace(row, s)) << "write " << i;
        }
      }
    }
    expectSame(store, model, kPlayers);
  }
  Store reopened(file);
  expectSame(reopened, model, kPlayers);
}

}  // namespace
}  // namespace hog::server::test
