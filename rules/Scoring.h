// The scoring rules, shared by the game and the leaderboard server: what a
// find, a mark and a wrong tap are worth, the time bonus, and the bound every
// score keeps. Header-only, with no platform in it.
#pragma once

#include <cstdint>
#include <limits>

namespace hog::rules {

// A hidden object found; then its mark adds kRightStep times the multiplier,
// and raises the multiplier by one. A wrong tap costs kWrongCost and puts the
// multiplier back to 1. A clear adds every second left times the multiplier.
inline constexpr std::int64_t kFindPoints = 250;
inline constexpr std::int64_t kRightStep = 100;
inline constexpr std::int64_t kWrongCost = 25;

// The highest score, best score and multiplier: 2^53 - 1, the largest whole
// number that every number type on both sides of the leaderboard (the game's
// 64-bit integers, a double, a JSON or Lua number) holds exactly. A run may
// pass what one pass through the levels reaches (a failed level played again
// after a restart), so nothing lower is a ceiling.
inline constexpr std::int64_t kMaxScore = (std::int64_t{1} << 53) - 1;
static_assert(static_cast<std::int64_t>(static_cast<double>(kMaxScore)) == kMaxScore,
              "the bound is exact as a double");
static_assert(static_cast<double>(kMaxScore + 1) == static_cast<double>(kMaxScore + 2),
              "above the bound a double no longer tells whole numbers apart");

// The most one addition may add: a mark's step, or a time bonus (under 60
// seconds), at the highest multiplier.
inline constexpr std::int64_t kMaxAddition = 100 * kMaxScore;
static_assert(kRightStep * kMaxScore <= kMaxAddition && 59 * kMaxScore <= kMaxAddition && kFindPoints <= kMaxAddition);
static_assert(kMaxScore + kMaxAddition <= std::numeric_limits<std::int64_t>::max(),
              "a score at the bound plus any addition cannot overflow");

// Adds `points` (at most kMaxAddition) to a score or a multiplier of at most
// kMaxScore, which then stays at most kMaxScore: a tampered save can never
// make play overflow.
constexpr void addUpTo(std::int64_t& value, std::int64_t points) {
  value = value + points < kMaxScore ? value + points : kMaxScore;
}

}  // namespace hog::rules
