#include "runtime/Services.h"

#include <algorithm>
#include <cctype>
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

bool Device::openable(const std::string& url) {
  static const char* const kSchemes[] = {"http", "https", "market", "amzn", "itms-apps"};
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool printable = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
  return printable && std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) { return scheme == s; });
}

void DebugLog::line(const std::string& text) {
  lines_.push_back(text);
  if (echo) std::cerr << "[debug] " << text << '\n';
}

}  // namespace hog
