// The in-memory rank order against a sorted set: after inserts and erases
// that cut and join its blocks many times, every key counts the same keys
// before it, and every place holds the same key.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "server/RankIndex.h"
#include "server/Validation.h"

namespace hog::server::test {
namespace {

long long modelBefore(const std::set<RankKey>& model, const RankKey& key) {
  return std::distance(model.begin(), model.lower_bound(key));
}

// Every probe counts the same keys before it, every place holds the same
// key, and the first keys are the model's first.
void expectSame(const RankIndex& index, const std::set<RankKey>& model, const std::vector<RankKey>& probes) {
  ASSERT_EQ(index.size(), static_cast<long long>(model.size()));
  for (const RankKey& key : probes)
    ASSERT_EQ(index.before(key), modelBefore(model, key)) << "score " << key.score << " id " << key.id;
  long long place = 0;
  for (const RankKey& key : model) {
    ASSERT_EQ(index.at(place), key) << "place " << place;
    ++place;
  }
  EXPECT_EQ(index.at(place), std::nullopt);
  EXPECT_EQ(index.at(-1), std::nullopt);
  for (long long count : {0LL, 1LL, 10LL, place, place + 5}) {
    std::vector<RankKey> first(model.begin(), std::next(model.begin(), std::min(count, place)));
    ASSERT_EQ(index.first(count), first) << "first " << count;
  }
}

TEST(RankIndex, CountsWhatASortedSetCountsThroughGrowthAndShrinking) {
  std::mt19937_64 random(11);
  RankIndex index;
  std::set<RankKey> model;
  std::vector<RankKey> held;
  long long nextId = 1;
  // Few distinct scores, so that ties (ordered by id) are everywhere.
  auto anyKey = [&] { return RankKey{static_cast<long long>(random() % 50) * 100, nextId++}; };
  auto probes = [&] {
    std::vector<RankKey> some{{rules::kMaxScore, 0}, {0, 1LL << 60}, {-1, 0}};
    for (int i = 0; i < 40 && !held.empty(); ++i) some.push_back(held[random() % held.size()]);
    for (int i = 0; i < 10; ++i) some.push_back({static_cast<long long>(random() % 5000), static_cast<long long>(random() % nextId)});
    return some;
  };

  // Grow to 6,000 keys, shrink to 100, grow again: blocks are cut and joined.
  for (auto [target, eraseShare] : {std::pair{6000, 0.2}, std::pair{100, 0.9}, std::pair{3000, 0.3}}) {
    while (static_cast<int>(held.size()) != target) {
      bool erase = !held.empty() && (static_cast<int>(held.size()) > target || random() % 100 < eraseShare * 100);
      if (erase) {
        std::size_t at = random() % held.size();
        ASSERT_TRUE(index.erase(held[at]));
        model.erase(held[at]);
        held[at] = held.back();
        held.pop_back();
      } else {
        RankKey key = anyKey();
        index.insert(key);
        model.insert(key);
        held.push_back(key);
      }
      if (random() % 64 == 0) expectSame(index, model, probes());
    }
    expectSame(index, model, held);
  }
  EXPECT_FALSE(index.erase({123456, nextId + 5})) << "a key never held";

  // Built at once from the same keys, in any order, it counts the same.
  RankIndex built;
  built.assign(held);
  expectSame(built, model, held);
  while (!held.empty()) {
    ASSERT_TRUE(built.erase(held.back()));
    held.pop_back();
  }
  EXPECT_EQ(built.size(), 0);
  EXPECT_EQ(built.before({5, 5}), 0);
}

TEST(RankIndex, ScoresAsLargeAsTakenCostNoMore) {
  RankIndex index;
  index.assign({{0, 1}, {1'000'000'000, 2}, {rules::kMaxScore, 3}, {rules::kMaxScore, 4}});
  EXPECT_EQ(index.before({rules::kMaxScore, 3}), 0);
  EXPECT_EQ(index.before({rules::kMaxScore, 4}), 1);
  EXPECT_EQ(index.before({1'000'000'000, 2}), 2);
  EXPECT_EQ(index.before({0, 1}), 3);
  EXPECT_EQ(index.before({0, 0}), 3);
}

}  // namespace
}  // namespace hog::server::test
