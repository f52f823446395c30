#include "server/RateLimit.h"

#include <algorithm>

namespace hog::server {

double RateLimiter::fill(const Bucket& bucket, Clock::time_point now) const {
  double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  return std::min(rate_.burst, bucket.tokens + std::max(0.0, seconds) * rate_.perSecond);
}

bool RateLimiter::take(std::string_view key, Clock::time_point now) {
  if (rate_.perSecond <= 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= sweepAt_) forgetFull(now);
  auto [it, added] = buckets_.try_emplace(std::string(key), Bucket{rate_.burst, now});
  Bucket& bucket = it->second;
  bucket.tokens = fill(bucket, now);
  bucket.updated = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

// Drops the buckets that are full again (as good as none), and sweeps next
// when the map has doubled from what is left.
void RateLimiter::forgetFull(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) { return fill(entry.second, now) >= rate_.burst; });
  sweepAt_ = std::max<std::size_t>(1024, 2 * buckets_.size());
}

std::size_t RateLimiter::keysHeld() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace hog::server
