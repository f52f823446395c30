#include "server/Protocol.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "server/Validation.h"

namespace hog::server {
namespace {

constexpr std::string_view kOperations[] = {"tr", "ls", "os", "hs", "gr", "cr", "si", "mi", "re", "ci"};

void requireGameId(const Form& form) {
  if (field(form, "gi") != "1") throw Rejection(400, "gi must be 1");
}

}  // namespace

// The submission a form makes, within the rate limits: the address pays for
// every submission it sends, the player for every valid one.
Submission Protocol::submission(const Form& form, std::string_view client) const {
  if (!perAddress_.take(client)) throw Rejection(429, "too many submissions from this address; try again later");
  Submission s{parsePlayer(field(form, "u"), board_.idFactor), checkName(field(form, "n")),
               parseScore(field(form, "s"))};
  if (!perPlayer_.take(std::to_string(s.player)))
    throw Rejection(429, "too many submissions for this player; try again later");
  return s;
}

std::string listName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ',') {
      out += "\u201A";
    } else if (c == '|') {
      out += "\u00A6";
    } else {
      out += c;
    }
  }
  return out;
}

bool Protocol::writes(std::string_view body) {
  try {
    Form form = parseForm(body);
    auto operation = form.find("f");
    return operation != form.end() && (operation->second == "si" || operation->second == "mi" || operation->second == "re");
  } catch (const Rejection&) {
    return false;
  }
}

Reply Protocol::handle(std::string_view body, std::string_view client) const {
  try {
    return {200, answer(body, client)};
  } catch (const Rejection& rejection) {
    return {rejection.status, rejection.what()};
  } catch (const std::exception& error) {
    std::cerr << "hog-server: storage error: " << error.what() << std::endl;
    return {500, "storage error"};
  }
}

std::string Protocol::answer(std::string_view body, std::string_view client) const {
  Form form = parseForm(body);
  const std::string& operation = field(form, "f");
  if (std::ranges::find(kOperations, operation) == std::end(kOperations))
    throw Rejection(400, "unknown operation");
  if (operation == "cr") return std::to_string(store_.count());
  requireGameId(form);

  if (operation == "tr") {
    long long rows = parseCount(field(form, "l"), "l");
    if (rows > kMaxListRows) throw Rejection(400, "l is above " + std::to_string(kMaxListRows));
    std::string list;
    for (const Row& row : store_.top(rows)) {
      if (!list.empty()) list += '|';
      list += listName(row.name) + ',' + std::to_string(row.score);
    }
    return list;
  }
  if (operation == "ls") {
    // A board that is not full yet takes any score.
    return std::to_string(store_.scoreAtRank(board_.rows).value_or(0));
  }
  if (operation == "os") return std::to_string(store_.scoreAtRank(1).value_or(0));
  if (operation == "hs") {
    return std::to_string(store_.bestScore(parsePlayer(field(form, "u"), board_.idFactor)).value_or(0));
  }
  if (operation == "gr") {
    auto rank = store_.rank(parsePlayer(field(form, "u"), board_.idFactor));
    return rank ? std::to_string(*rank) : "N/A";
  }
  if (operation == "ci") {
    return store_.bestScore(parsePlayer(field(form, "u"), board_.idFactor)) ? "1" : "0";
  }
  if (operation == "si" || operation == "mi") {
    Submission s = submission(form, client);
    operation == "si" ? store_.submitSingle(s) : store_.submitMulti(s);
    return "1";
  }
  // "re"
  Submission s = submission(form, client);
  long long row = parseCount(field(form, "r"), "r");
  if (row >= 1 && store_.replace(row, s)) return "1";
  throw Rejection(404, "no such row of this player");
}

}  // namespace hog::server
