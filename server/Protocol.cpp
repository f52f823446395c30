#include "server/Protocol.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "server/Validation.h"

namespace hog::server {
namespace {

void requireGameId(const Form& form) {
  if (field(form, wire::kGameId) != wire::kThisGame) throw Rejection(400, "gi must be 1");
}

}  // namespace

// The submission a form makes, within the rate limits: the address pays for
// every submission it sends, the player for every valid one.
Submission Protocol::submission(const Form& form, std::string_view client) const {
  if (!perAddress_.take(client)) throw Rejection(429, "too many submissions from this address; try again later");
  Submission s{parsePlayer(field(form, wire::kPlayer), board_.idFactor), checkName(field(form, wire::kName)),
               parseScore(field(form, wire::kScore))};
  if (!perPlayer_.take(std::to_string(s.player)))
    throw Rejection(429, "too many submissions for this player; try again later");
  return s;
}

std::string listName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == wire::kFieldSeparator) {
      out += "\u201A";
    } else if (c == wire::kRowSeparator) {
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
    auto operation = form.find(wire::kOperation);
    return operation != form.end() && wire::writes(operation->second);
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
  const std::string& operation = field(form, wire::kOperation);
  if (std::ranges::find(wire::kOperations, operation) == std::end(wire::kOperations))
    throw Rejection(400, "unknown operation");
  if (operation == wire::kRecordCount) return std::to_string(store_.count());
  requireGameId(form);

  if (operation == wire::kList) {
    long long rows = parseCount(field(form, wire::kRows), wire::kRows);
    if (rows > wire::kMaxListRows) throw Rejection(400, "l is above " + std::to_string(wire::kMaxListRows));
    std::string list;
    for (const Row& row : store_.top(rows)) {
      if (!list.empty()) list += wire::kRowSeparator;
      list += listName(row.name) + wire::kFieldSeparator + std::to_string(row.score);
    }
    return list;
  }
  if (operation == wire::kLowestScore) {
    // A board that is not full yet takes any score.
    return std::to_string(store_.scoreAtRank(board_.rows).value_or(0));
  }
  if (operation == wire::kHighestScore) return std::to_string(store_.scoreAtRank(1).value_or(0));
  const auto player = [&] { return parsePlayer(field(form, wire::kPlayer), board_.idFactor); };
  if (operation == wire::kPlayerBest) return std::to_string(store_.bestScore(player()).value_or(0));
  if (operation == wire::kRank) {
    auto rank = store_.rank(player());
    return rank ? std::to_string(*rank) : std::string(wire::kNoRank);
  }
  if (operation == wire::kCheckPlayer) return std::string(store_.bestScore(player()) ? wire::kAccepted : wire::kNoRecord);
  if (operation == wire::kSubmitSingle || operation == wire::kSubmitMulti) {
    Submission s = submission(form, client);
    operation == wire::kSubmitSingle ? store_.submitSingle(s) : store_.submitMulti(s);
    return std::string(wire::kAccepted);
  }
  // wire::kReplaceRow
  Submission s = submission(form, client);
  long long row = parseCount(field(form, wire::kRow), wire::kRow);
  if (row >= 1 && store_.replace(row, s)) return std::string(wire::kAccepted);
  throw Rejection(404, "no such row of this player");
}

}  // namespace hog::server
