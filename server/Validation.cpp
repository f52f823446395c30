/*
 * Turns the text a client sends into a form, numbers and names, throwing a 400 Rejection at the
 * first fault. Scores and player ids both pass through the same digit check before their own rules
 * apply.
 */
#include "server/Validation.h"

#include <charconv>

#include "rules/PlayerName.h"

namespace hog::server {
namespace {

Rejection bad(const std::string& reason) { return Rejection(400, reason); }

}  // namespace

Form parseForm(std::string_view body) {
  wire::FormReading reading = wire::readForm(body);
  if (!reading.fault.empty()) throw bad(std::string(reading.fault));
  return std::move(reading.form);
}

// The reference points into `form`, which must outlive it.
const std::string& field(const Form& form, std::string_view key) {
  auto it = form.find(key);
  if (it == form.end()) throw bad("missing key " + std::string(key));
  return it->second;
}

long long parseCount(std::string_view text, std::string_view what) {
  long long value = 0;
  // Eighteen digits stay below the long long limit of about 9.2e18, so the conversion can't
  // overflow. Leading zeros count towards the eighteen.
  bool digits = !text.empty() && text.size() <= 18 &&
                text.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) throw bad(std::string(what) + " is not a whole number");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long long parseScore(std::string_view text) {
  // Only a minus followed by digits alone gets this reason, "-0" included; "-" or "-5x" falls
  // through to parseCount's.
  if (text.starts_with('-') && text.size() > 1 &&
      text.find_first_not_of("0123456789", 1) == std::string_view::npos)
    throw bad("score is negative");
  long long score = parseCount(text, "score");
  if (score > rules::kMaxScore) throw bad("score is above " + std::to_string(rules::kMaxScore));
  return score;
}

long long parsePlayer(std::string_view text, long long idFactor) {
  long long u = parseCount(text, wire::kPlayer);
  // With a factor of 7, 21 gives player 3 and 22 is refused. The factor must not be 0.
  if (u % idFactor != 0) throw bad("u is not a valid player id");
  return u / idFactor;
}

const std::string& checkName(const std::string& name) {
  if (const auto fault = wire::nameFault(name)) throw bad(*fault);
  return name;
}

}  // namespace hog::server
