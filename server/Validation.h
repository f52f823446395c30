// Checks of what a client sends: the form body and each field of it.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hog::server {

// The highest score one run can reach. A run is 100 levels of four finds; a
// find made with multiplier m is worth 250 + 100 * m and raises m by one (m
// starts at 1 and, at best, is never reset); each clear adds at most
// 59 seconds * m. Sum over finds 1..400 of (250 + 100 * m) = 8,120,000, plus
// sum over clears 1..100 of 59 * (4 * clear + 1) = 1,197,700.
constexpr long long maxRunScore() {
  long long total = 0;
  long long multiplier = 1;
  for (int level = 1; level <= 100; ++level) {
    for (int find = 0; find < 4; ++find) total += 250 + 100 * multiplier++;
    total += 59 * multiplier;
  }
  return total;
}
inline constexpr long long kMaxScore = maxRunScore();
static_assert(kMaxScore == 9'317'700);

inline constexpr std::size_t kMaxNameChars = 14;
inline constexpr long long kMaxListRows = 100;

// A request refused: the HTTP status and a short reason for the client.
struct Rejection : std::runtime_error {
  Rejection(int status, const std::string& reason) : std::runtime_error(reason), status(status) {}
  int status;
};

using Form = std::map<std::string, std::string, std::less<>>;

// Parses an application/x-www-form-urlencoded body strictly: every pair has a
// key and "=", escapes are "%" and two hex digits, "+" is a space, no key
// repeats. Throws Rejection (400).
Form parseForm(std::string_view body);

// The value of `key`; throws Rejection (400) when it is missing.
const std::string& field(const Form& form, std::string_view key);

// A non-negative decimal whole number of at most 18 digits, or a Rejection
// (400) naming `what`.
long long parseCount(std::string_view text, std::string_view what);

// A score from 0 to kMaxScore.
long long parseScore(std::string_view text);

// The player id from `u`, which must be a multiple of `idFactor`.
long long parsePlayer(std::string_view text, long long idFactor);

// A name of 1 to kMaxNameChars UTF-8 characters, none of them a control
// character; returns it unchanged.
const std::string& checkName(const std::string& name);

}  // namespace hog::server
