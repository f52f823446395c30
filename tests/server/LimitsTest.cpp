// The pieces of abuse control on their own: token buckets over time, and
// which clients count as one.
#include <gtest/gtest.h>

#include "server/RateLimit.h"
#include "server/Server.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, TakesABurstThenTheRateAndForgetsQuietKeys) {
  RateLimiter limiter({2, 3});  // 3 at once, then 2 a second
  auto t = RateLimiter::Clock::time_point() + 1h;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a", t)) << i;
  EXPECT_FALSE(limiter.take("a", t));
  EXPECT_TRUE(limiter.take("b", t)) << "each key has its own bucket";
  EXPECT_FALSE(limiter.take("a", t + 400ms)) << "0.8 of a token";
  EXPECT_TRUE(limiter.take("a", t + 500ms));
  EXPECT_FALSE(limiter.take("a", t + 500ms));
  EXPECT_TRUE(limiter.take("a", t + 1s));
  // A long quiet time fills the bucket to its burst, not beyond.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a", t + 1h)) << i;
  EXPECT_FALSE(limiter.take("a", t + 1h));

  // Keys of the past are dropped once their buckets are full again, so a
  // stream of new keys (players, addresses) can't grow the map for ever.
  for (int i = 0; i < 5000; ++i) limiter.take("key" + std::to_string(i), t + 2h + std::chrono::seconds(i));
  EXPECT_LT(limiter.keysHeld(), 2100u);

  RateLimiter none({0, 0});  // rate 0: no limit
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(none.take("a", t));
}

TEST(ClientKey, AnIpv6SiteIsOneClient) {
  const std::pair<const char*, const char*> cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:203.0.113.7", "203.0.113.7"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (auto [address, key] : cases) EXPECT_EQ(clientKey(address), key) << address;
}

}  // namespace
}  // namespace hog::server::test
