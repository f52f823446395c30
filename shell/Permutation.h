// Permutations of 1..n kept in 1-based arrays (index 0 unused), as the run
// layout holds them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>

#include "runtime/Services.h"

namespace hog {

// Fills perm[1..N-1] with 1..N-1 in a uniformly random order.
template <std::size_t N>
void drawPermutation(std::array<int, N>& perm, Random& random) {
  std::array<int, N - 1> list;
  std::iota(list.begin(), list.end(), 1);
  random.shuffle(list.begin(), list.end());
  std::copy(list.begin(), list.end(), perm.begin() + 1);
}

// perm[1..N-1] holds each of 1..N-1 exactly once.
template <std::size_t N>
bool isPermutation(const std::array<int, N>& perm) {
  std::array<bool, N> seen{};
  for (std::size_t i = 1; i < N; ++i) {
    const int v = perm[i];
    if (v < 1 || v >= static_cast<int>(N) || seen[v]) return false;
    seen[v] = true;
  }
  return true;
}

}  // namespace hog
