// Abuse control: how often one client may do something, as token buckets.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hog::server {

struct Rate {
  double perSecond = 0;  // sustained; 0: no limit
  double burst = 0;      // at once, after a quiet time
};

// One token bucket per key: a key may act `burst` times at once and then
// `perSecond` times a second. A bucket that has filled up again is
// forgotten, so memory follows the keys active in the last burst / perSecond
// seconds. The keys are spread over shards of their own lock, so that the
// threads of a server seldom wait for each other.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimiter(Rate rate) : rate_(rate) {}

  // Takes one token of `key`'s bucket; false when it has none left.
  bool take(std::string_view key, Clock::time_point now = Clock::now());
  std::size_t keysHeld() const;

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::size_t sweepAt = 64;
  };
  double fill(const Bucket& bucket, Clock::time_point now) const;
  void forgetFull(Shard& shard, Clock::time_point now);

  Rate rate_;
  std::array<Shard, 16> shards_;
};

}  // namespace hog::server
