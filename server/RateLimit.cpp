/*
 * Refills a key's bucket for the time elapsed only when it is looked at, under the lock of the
 * shard its key hashes to, so no timer runs.
 */
#include "server/RateLimit.h"

#include <algorithm>
#include <functional>

namespace hog::server {

double RateLimiter::fill(const Bucket& bucket, Clock::time_point now) const {
  double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  // At 2 a second and burst 5, 1 token becomes 4 after 1.5 s, and 5 after 10 s.
  return std::min(rate_.burst, bucket.tokens + std::max(0.0, seconds) * rate_.perSecond);
}

bool RateLimiter::take(std::string_view key, Clock::time_point now) {
  if (rate_.perSecond <= 0) return true;
  Shard& shard = shards_[std::hash<std::string_view>()(key) % shards_.size()];
  std::lock_guard lock(shard.mutex);
  // Before the insert: a new bucket starts full, so a sweep after it would drop it.
  if (shard.buckets.size() >= shard.sweepAt) forgetFull(shard, now);
  auto [it, added] = shard.buckets.try_emplace(std::string(key), Bucket{rate_.burst, now});
  Bucket& bucket = it->second;
  bucket.tokens = fill(bucket, now);
  bucket.updated = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

// Drops the buckets that are full again (as good as none), and sweeps next
// when the shard has doubled from what is left.
void RateLimiter::forgetFull(Shard& shard, Clock::time_point now) {
  std::erase_if(shard.buckets, [&](const auto& entry) { return fill(entry.second, now) >= rate_.burst; });
  shard.sweepAt = std::max<std::size_t>(64, 2 * shard.buckets.size());
}

// Locks one shard at a time, so under concurrent takes the sum may match no single moment.
std::size_t RateLimiter::keysHeld() const {
  std::size_t held = 0;
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    held += shard.buckets.size();
  }
  return held;
}

}  // namespace hog::server
