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
  if (blocked_.blocks(s.name)) throw Rejection(400, "name is not allowed");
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

namespace {

Reply ok(std::string text) { return {200, std::move(text)}; }

// What the store answers, as a reply made by `format(value)`; a store that
// can't answer for now as a 503 (the store reports its outage itself), any
// other failure as a 500.
template <typename T, typename Format>
Then<T> replying(const Protocol::Answered& answered, Format format) {
  return [answered, format](std::exception_ptr error, T value) {
    if (!error) return answered(format(value));
    try {
      std::rethrow_exception(error);
    } catch (const StoreUnavailable&) {
      return answered({503, "the leaderboard is unavailable; try again later"});
    } catch (const std::exception& failure) {
      std::cerr << "hog-server: storage error: " << failure.what() << std::endl;
    }
    answered({500, "storage error"});
  };
}

Reply scoreOrZero(const std::optional<long long>& score) { return ok(std::to_string(score.value_or(0))); }

}  // namespace

void Protocol::handle(std::string_view body, std::string_view client, Answered answered) const {
  try {
    answer(body, client, answered);
  } catch (const Rejection& rejection) {
    answered({rejection.status, rejection.what()});
  }
}

// Checks the request, then asks the store: nothing can fail after the ask.
void Protocol::answer(std::string_view body, std::string_view client, const Answered& answered) const {
  Form form = parseForm(body);
  const std::string& operation = field(form, wire::kOperation);
  if (std::ranges::find(wire::kOperations, operation) == std::end(wire::kOperations))
    throw Rejection(400, "unknown operation");
  if (operation == wire::kRecordCount)
    return store_.askCount(replying<long long>(answered, [](long long count) { return ok(std::to_string(count)); }));
  requireGameId(form);

  if (operation == wire::kList) {
    long long rows = parseCount(field(form, wire::kRows), wire::kRows);
    if (rows > wire::kMaxListRows) throw Rejection(400, "l is above " + std::to_string(wire::kMaxListRows));
    return store_.askTop(rows, replying<std::vector<Row>>(answered, [](const std::vector<Row>& top) {
      std::string list;
      for (const Row& row : top) {
        if (!list.empty()) list += wire::kRowSeparator;
        list += listName(row.name) + wire::kFieldSeparator + std::to_string(row.score);
      }
      return ok(std::move(list));
    }));
  }
  using Score = std::optional<long long>;
  // A board that is not full yet takes any score.
  if (operation == wire::kLowestScore)
    return store_.askScoreAtRank(board_.rows, replying<Score>(answered, scoreOrZero));
  if (operation == wire::kHighestScore) return store_.askScoreAtRank(1, replying<Score>(answered, scoreOrZero));
  const auto player = [&] { return parsePlayer(field(form, wire::kPlayer), board_.idFactor); };
  if (operation == wire::kPlayerBest) return store_.askBestScore(player(), replying<Score>(answered, scoreOrZero));
  if (operation == wire::kRank) {
    return store_.askRank(player(), replying<Score>(answered, [](const Score& rank) {
      return ok(rank ? std::to_string(*rank) : std::string(wire::kNoRank));
    }));
  }
  if (operation == wire::kCheckPlayer) {
    return store_.askBestScore(player(), replying<Score>(answered, [](const Score& best) {
      return ok(std::string(best ? wire::kAccepted : wire::kNoRecord));
    }));
  }
  Done accepted = [then = replying<bool>(answered, [](bool) { return ok(std::string(wire::kAccepted)); })](
                      std::exception_ptr error) { then(error, true); };
  if (operation == wire::kSubmitSingle) return store_.askSubmitSingle(submission(form, client), accepted);
  if (operation == wire::kSubmitMulti) return store_.askSubmitMulti(submission(form, client), accepted);
  // wire::kReplaceRow
  Submission s = submission(form, client);
  long long row = parseCount(field(form, wire::kRow), wire::kRow);
  store_.askReplace(row, s, replying<bool>(answered, [](bool found) {
    return found ? ok(std::string(wire::kAccepted)) : Reply{404, "no such row of this player"};
  }));
}

}  // namespace hog::server
