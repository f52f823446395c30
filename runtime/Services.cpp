/*
 * Holds the seeded random draws, the check on which addresses may be opened, and the debug log.
 */
#include "runtime/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>

namespace hog {

void Random::randomize() {
  // A fixed seed keeps every reseed reproducible, yet each one draws anew.
  if (fixed_) {
    // With fixed seed 10 the first reseed uses 7929 and the second 15848; unsigned arithmetic
    // wraps on overflow.
    gen_.seed(fixedSeed_ + 7919u * ++reseeds_);
    return;
  }
  std::random_device device;
  gen_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

long long Random::range(long long lo, long long hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;  // 0: all 2^64
  // For 1 to 6, span is 6 and fair is 4, so draws 0 to 3 are repeated; 17 leaves 5 and gives 6.
  std::uint64_t x = gen_();
  if (span != 0) {
    // Below `fair` the remainders would not be equally likely: drawn again.
    const std::uint64_t fair = (0 - span) % span;
    while (x < fair) x = gen_();
    x %= span;
  }
  return static_cast<long long>(static_cast<std::uint64_t>(lo) + x);
}

// The top 53 bits scale to a value from 0 up to but not including 1, so a p of 0 never succeeds
// and a p of 1 always does.
bool Random::chance(double p) { return static_cast<double>(gen_() >> 11) * 0x1.0p-53 < p; }

bool Device::openable(const std::string& url) {
  static const char* const kSchemes[] = {"http", "https", "market", "amzn", "itms-apps"};
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  // Rejects spaces, control characters and non-ASCII bytes anywhere in the address.
  const bool printable = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
  return printable && std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) { return scheme == s; });
}

void DebugLog::line(const std::string& text) {
  lines_.push_back(text);
  if (echo) std::cerr << "[debug] " << text << '\n';
}

}  // namespace hog
