// Checks of what a client sends: the form body and each field of it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/Form.h"
#include "rules/Scoring.h"
#include "rules/Wire.h"

namespace hog::server {

// A request refused: the HTTP status and a short reason for the client.
struct Rejection : std::runtime_error {
  Rejection(int status, const std::string& reason) : std::runtime_error(reason), status(status) {}
  int status;
};

using wire::Form;

// Reads a form body as wire::readForm does; throws Rejection (400) when it is
// none.
Form parseForm(std::string_view body);

// The value of `key`; throws Rejection (400) when it is missing.
const std::string& field(const Form& form, std::string_view key);

// A non-negative decimal whole number of at most 18 digits, or a Rejection
// (400) naming `what`.
long long parseCount(std::string_view text, std::string_view what);

// A score from 0 to rules::kMaxScore.
long long parseScore(std::string_view text);

// The player id from `u`, which must be a multiple of `idFactor`.
long long parsePlayer(std::string_view text, long long idFactor);

// A name the board takes (rules/PlayerName.h), returned unchanged; throws
// Rejection (400) with wire::nameFault's reason.
const std::string& checkName(const std::string& name);

}  // namespace hog::server
