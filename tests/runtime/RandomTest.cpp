// The game's random draws: the same numbers for a seed on every platform
// (pinned here; the browser's C++ library would give others through the
// standard distributions), fair over their whole range, and shuffles that
// keep every element.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <numeric>
#include <vector>

#include "runtime/Services.h"

namespace hog {
namespace {

TEST(Random, ASeedGivesTheseDrawsOnEveryPlatform) {
  Random random(42);
  std::vector<long long> dice;
  for (int i = 0; i < 8; ++i) dice.push_back(random.range(1, 6));
  EXPECT_EQ(dice, (std::vector<long long>{1, 3, 5, 1, 6, 3, 5, 1}));
  EXPECT_EQ(random.range(0, 9007199254740991LL), 8053880507727030LL);
  EXPECT_EQ(random.range(LLONG_MIN, LLONG_MAX), -2024144967984251551LL);
  std::array<int, 10> order;
  std::iota(order.begin(), order.end(), 1);
  random.shuffle(order.begin(), order.end());
  EXPECT_EQ(order, (std::array<int, 10>{8, 2, 10, 5, 3, 7, 4, 9, 1, 6}));
  std::vector<bool> coins;
  for (int i = 0; i < 8; ++i) coins.push_back(random.chance(0.5));
  EXPECT_EQ(coins, (std::vector<bool>{true, false, true, true, true, true, true, false}));
}

TEST(Random, RangesGiveEveryValueOfTheirBoundsAndNoOther) {
  const struct {
    long long lo, hi;
  } ranges[] = {{1, 3}, {-2, 2}, {LLONG_MAX - 2, LLONG_MAX}, {LLONG_MIN, LLONG_MIN + 2}};
  Random random(7);
  for (const auto& r : ranges) {
    std::map<long long, int> seen;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) ++seen[random.range(r.lo, r.hi)];
    const long long values = r.hi - r.lo + 1;
    EXPECT_EQ(static_cast<long long>(seen.size()), values) << r.lo << ".." << r.hi;
    for (const auto& [value, n] : seen) {
      EXPECT_GE(value, r.lo);
      EXPECT_LE(value, r.hi);
      EXPECT_NEAR(n, draws / values, draws / values / 5) << value << " of " << r.lo << ".." << r.hi;
    }
  }
  EXPECT_EQ(random.range(5, 5), 5);
  EXPECT_EQ(random.range(5, 4), 5);  // an empty range gives its low end
}

TEST(Random, ChanceKeepsToItsBounds) {
  Random random(3);
  int heads = 0;
  for (int i = 0; i < 4000; ++i) {
    EXPECT_FALSE(random.chance(0));
    EXPECT_TRUE(random.chance(1));
    heads += random.chance(0.25);
  }
  EXPECT_NEAR(heads, 1000, 150);
}

// Each element lands in each place about as often over many shuffles.
TEST(Random, ShufflesAreFairPermutations) {
  Random random(11);
  std::array<std::array<int, 5>, 5> places{};
  for (int i = 0; i < 5000; ++i) {
    std::array<int, 5> a = {0, 1, 2, 3, 4};
    random.shuffle(a.begin(), a.end());
    std::array<int, 5> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::array<int, 5>{0, 1, 2, 3, 4}));
    for (int at = 0; at < 5; ++at) ++places[a[at]][at];
  }
  for (const auto& element : places)
    for (const int n : element) EXPECT_NEAR(n, 1000, 150);
}

}  // namespace
}  // namespace hog
