// The rank order of every record in memory: ranks in O(log n), with memory
// and start-up that grow with the number of records, whatever the scores.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <vector>

namespace hog::server {

// A record's place in the rank order: higher scores first; of equal scores,
// the lower id (the score reached first).
struct RankKey {
  long long score = 0;
  long long id = 0;
  friend std::strong_ordering operator<=>(const RankKey& a, const RankKey& b) {
    return a.score != b.score ? b.score <=> a.score : a.id <=> b.id;
  }
  friend bool operator==(const RankKey&, const RankKey&) = default;
};

// A sorted sequence of keys cut into blocks of a few hundred, with a Fenwick
// tree over the block sizes: finding a key's block and position is two
// binary searches, counting the keys before its block a walk up the tree.
// Inserting or erasing moves at most one block's keys.
class RankIndex {
 public:
  // Replaces the contents with `keys`, in any order.
  void assign(std::vector<RankKey> keys);
  void insert(const RankKey& key);
  // False when the key is not held.
  bool erase(const RankKey& key);
  // How many keys rank before `key` (held or not).
  long long before(const RankKey& key) const;
  // The key at `place` (from 0) in rank order, if there is one.
  std::optional<RankKey> at(long long place) const;
  // The first `count` keys in rank order (all when fewer).
  std::vector<RankKey> first(long long count) const;
  long long size() const { return size_; }

 private:
  std::size_t blockOf(const RankKey& key) const;
  void rebuildCounts();

  std::vector<std::vector<RankKey>> blocks_;
  std::vector<long long> counts_;  // Fenwick tree over blocks_ sizes, from 1
  long long size_ = 0;
};

}  // namespace hog::server
