#include "runtime/Services.h"

#include <iostream>

namespace hog {

void Random::randomize() {
  // A fixed seed keeps every reseed reproducible, yet each one draws anew.
  if (fixed_) {
    gen_.seed(fixedSeed_ + 7919u * ++reseeds_);
    return;
  }
  std::random_device device;
  gen_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

long long Random::range(long long lo, long long hi) {
  return std::uniform_int_distribution<long long>(lo, hi)(gen_);
}

void DebugLog::line(const std::string& text) {
  lines_.push_back(text);
  if (echo) std::cerr << "[debug] " << text << '\n';
}

}  // namespace hog
