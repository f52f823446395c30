// Checks of what a client sends: the form body and each field of it.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hog::server {

// The highest score taken: 2^53 - 1, the largest whole number that a double
// (the game's number type, and Redis's scores) holds exactly. A score is what
// the client claims: a run continued after a failed level passes what one
// pass through the levels reaches, so nothing lower is a ceiling; abuse is
// held by the submission rate limits.
inline constexpr long long kMaxScore = (1LL << 53) - 1;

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
