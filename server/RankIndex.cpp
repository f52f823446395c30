#include "server/RankIndex.h"

#include <algorithm>
#include <bit>

namespace hog::server {
namespace {

// Blocks hold kBlock keys after a rebuild, are cut in two past twice that
// and joined to a neighbour below a quarter of it.
constexpr std::size_t kBlock = 512;

}  // namespace

void RankIndex::assign(std::vector<RankKey> keys) {
  std::ranges::sort(keys);
  blocks_.clear();
  for (std::size_t start = 0; start < keys.size(); start += kBlock)
    blocks_.emplace_back(keys.begin() + start, keys.begin() + std::min(keys.size(), start + kBlock));
  size_ = static_cast<long long>(keys.size());
  rebuildCounts();
}

// The block that holds `key`, or would: the first whose last key does not
// rank before it (the last block for a key after every other).
std::size_t RankIndex::blockOf(const RankKey& key) const {
  auto it = std::ranges::partition_point(blocks_, [&](const auto& block) { return block.back() < key; });
  return std::min<std::size_t>(it - blocks_.begin(), blocks_.size() - 1);
}

void RankIndex::rebuildCounts() {
  counts_.assign(blocks_.size() + 1, 0);
  for (std::size_t i = 1; i <= blocks_.size(); ++i) {
    counts_[i] += static_cast<long long>(blocks_[i - 1].size());
    if (std::size_t parent = i + (i & -i); parent <= blocks_.size()) counts_[parent] += counts_[i];
  }
}

void RankIndex::insert(const RankKey& key) {
  ++size_;
  if (blocks_.empty()) {
    blocks_.push_back({key});
    return rebuildCounts();
  }
  std::size_t b = blockOf(key);
  auto& block = blocks_[b];
  block.insert(std::ranges::lower_bound(block, key), key);
  if (block.size() > 2 * kBlock) {
    std::vector<RankKey> upper(block.begin() + kBlock, block.end());
    block.resize(kBlock);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    return rebuildCounts();
  }
  for (std::size_t i = b + 1; i < counts_.size(); i += i & -i) ++counts_[i];
}

bool RankIndex::erase(const RankKey& key) {
  if (blocks_.empty()) return false;
  std::size_t b = blockOf(key);
  auto& block = blocks_[b];
  auto it = std::ranges::lower_bound(block, key);
  if (it == block.end() || !(*it == key)) return false;
  block.erase(it);
  --size_;
  if (block.size() < kBlock / 4 && blocks_.size() > 1) {
    // Join with a neighbour, cutting the join again if it grew too large.
    std::size_t left = b + 1 < blocks_.size() ? b : b - 1;
    auto& joined = blocks_[left];
    auto& next = blocks_[left + 1];
    joined.insert(joined.end(), next.begin(), next.end());
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(left) + 1);
    if (joined.size() > 2 * kBlock) {
      std::vector<RankKey> upper(joined.begin() + static_cast<std::ptrdiff_t>(joined.size() / 2), joined.end());
      joined.resize(joined.size() / 2);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(left) + 1, std::move(upper));
    }
    rebuildCounts();
  } else if (block.empty()) {
    blocks_.clear();
    rebuildCounts();
  } else {
    for (std::size_t i = b + 1; i < counts_.size(); i += i & -i) --counts_[i];
  }
  return true;
}

long long RankIndex::before(const RankKey& key) const {
  if (blocks_.empty()) return 0;
  std::size_t b = blockOf(key);
  long long count = std::ranges::lower_bound(blocks_[b], key) - blocks_[b].begin();
  for (std::size_t i = b; i > 0; i -= i & -i) count += counts_[i];
  return count;
}

// Down the tree: the widest span of blocks from the start that holds no
// more than `place` keys, halving the step.
std::optional<RankKey> RankIndex::at(long long place) const {
  if (place < 0 || place >= size_) return std::nullopt;
  std::size_t blocks = 0;  // before the block that holds it
  std::size_t step = std::bit_floor(blocks_.size());
  for (; step > 0; step /= 2) {
    if (blocks + step <= blocks_.size() && counts_[blocks + step] <= place) {
      blocks += step;
      place -= counts_[blocks];
    }
  }
  return blocks_[blocks][static_cast<std::size_t>(place)];
}

std::vector<RankKey> RankIndex::first(long long count) const {
  std::vector<RankKey> keys;
  keys.reserve(static_cast<std::size_t>(std::clamp(count, 0LL, size_)));
  for (const auto& block : blocks_) {
    for (const RankKey& key : block) {
      if (static_cast<long long>(keys.size()) >= count) return keys;
      keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace hog::server
