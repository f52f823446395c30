/*
 * Turns a request's form into one question to the store, and the store's answer into a reply.
 * handle runs answer and makes a reply of any Rejection it throws; answer picks the operation and
 * gives the store a callback built by replying, which later formats the value and calls
 * `answered`. Submissions first go through submission, for the rate limits and the blocked names.
 * The callback captures by value, so it doesn't lean on locals of a call that may have returned.
 */
#include "server/Protocol.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "rules/ScoreList.h"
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
  // Taken before anything is parsed, so malformed submissions use up the address's allowance too.
  // The player's comes last, so that a bad score or a blocked name costs the player nothing.
  if (!perAddress_.take(client)) throw Rejection(429, "too many submissions from this address; try again later");
  // Braces evaluate from left to right, so with several bad fields the rejection names the player
  // first, then the name, then the score.
  Submission s{parsePlayer(field(form, wire::kPlayer), board_.idFactor), checkName(field(form, wire::kName)),
               parseScore(field(form, wire::kScore))};
  if (blocked_.blocks(s.name)) throw Rejection(400, "name is not allowed");
  if (!perPlayer_.take(std::to_string(s.player)))
    throw Rejection(429, "too many submissions for this player; try again later");
  return s;
}

namespace {

Reply ok(std::string text) { return {200, std::move(text), {}}; }

// What the store answers to `operation`, as a reply made by
// `format(value)`; a store that can't answer for now as a 503 (the store
// reports its outage itself), any other failure as a 500. Counted in
// `metrics` when given.
template <typename T, typename Format>
Then<T> replying(const Protocol::Answered& answered, std::string_view operation, Metrics* metrics, Format format) {
  // The clock starts as the callback is built, right when the store is being asked, and isn't read
  // when nothing is counted.
  auto asked = metrics ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
  return [answered, operation, metrics, asked, format](std::exception_ptr error, T value) {
    if (metrics) metrics->store(std::chrono::steady_clock::now() - asked, error != nullptr);
    // Starts out as the 500 and is replaced when the outcome is better known. The details of a
    // storage error go to the log only; the client gets this general text.
    Reply reply{500, "storage error", operation};
    if (!error) {
      reply = format(value);
      // Set after formatting, because the formatters leave the operation empty.
      reply.operation = operation;
      return answered(std::move(reply));
    }
    try {
      std::rethrow_exception(error);
    } catch (const StoreUnavailable&) {
      reply = {503, "the leaderboard is unavailable; try again later", operation};
    } catch (const std::exception& failure) {
      std::cerr << "hog-server: storage error: " << failure.what() << std::endl;
    }
    answered(std::move(reply));
  };
}

// No score at that rank or for that player is answered as "0".
Reply scoreOrZero(const std::optional<long long>& score) { return ok(std::to_string(score.value_or(0))); }

}  // namespace

void Protocol::handle(std::string_view body, std::string_view client, Answered answered) const {
  // Filled in by answer through a reference, so a rejection carries the operation once it is
  // recognised and an empty one before that.
  std::string_view operation;
  try {
    answer(body, client, answered, operation);
  } catch (const Rejection& rejection) {
    answered({rejection.status, rejection.what(), operation});
  }
}

// Checks the request, then asks the store: nothing can fail after the ask.
void Protocol::answer(std::string_view body, std::string_view client, const Answered& answered,
                      std::string_view& operation) const {
  Form form = parseForm(body);
  auto known = std::ranges::find(wire::kOperations, field(form, wire::kOperation));
  if (known == std::end(wire::kOperations)) throw Rejection(400, "unknown operation");
  // Points into the table and not into the form, since the callback keeps this view for its reply,
  // perhaps after the form is gone.
  operation = *known;
  // Comes ahead of requireGameId, so the count is answered without a game id.
  if (operation == wire::kRecordCount)
    return store_.askCount(replying<long long>(answered, operation, metrics_, [](long long count) { return ok(std::to_string(count)); }));
  requireGameId(form);

  if (operation == wire::kList) {
    long long rows = parseCount(field(form, wire::kRows), wire::kRows);
    // Refused before the store is asked, which bounds the size of the list.
    if (rows > wire::kMaxListRows) throw Rejection(400, "l is above " + std::to_string(wire::kMaxListRows));
    return store_.askTop(rows, replying<std::vector<Row>>(answered, operation, metrics_, [](const std::vector<Row>& top) {
      std::string list;
      for (const Row& row : top) wire::addListRow(list, row.name, row.score);
      return ok(std::move(list));
    }));
  }
  using Score = std::optional<long long>;
  // A board that is not full yet takes any score.
  if (operation == wire::kLowestScore)
    return store_.askScoreAtRank(board_.rows, replying<Score>(answered, operation, metrics_, scoreOrZero));
  if (operation == wire::kHighestScore) return store_.askScoreAtRank(1, replying<Score>(answered, operation, metrics_, scoreOrZero));
  // Parsed only when called, so the operations above need no player field.
  const auto player = [&] { return parsePlayer(field(form, wire::kPlayer), board_.idFactor); };
  if (operation == wire::kPlayerBest) return store_.askBestScore(player(), replying<Score>(answered, operation, metrics_, scoreOrZero));
  if (operation == wire::kRank) {
    return store_.askRank(player(), replying<Score>(answered, operation, metrics_, [](const Score& rank) {
      return ok(rank ? std::to_string(*rank) : std::string(wire::kNoRank));
    }));
  }
  if (operation == wire::kCheckPlayer) {
    // The best score serves just to see whether the player has a record: the test is on the
    // optional, so a best of 0 still counts as one.
    return store_.askBestScore(player(), replying<Score>(answered, operation, metrics_, [](const Score& best) {
      return ok(std::string(best ? wire::kAccepted : wire::kNoRecord));
    }));
  }
  // A submission ends in success or an error with no value, so this adapts replying's callback by
  // passing a `true` that its formatter ignores.
  Done accepted = [then = replying<bool>(answered, operation, metrics_, [](bool) { return ok(std::string(wire::kAccepted)); })](
                      std::exception_ptr error) { then(error, true); };
  if (operation == wire::kSubmitSingle) return store_.askSubmitSingle(submission(form, client), accepted);
  if (operation == wire::kSubmitMulti) return store_.askSubmitMulti(submission(form, client), accepted);
  // wire::kReplaceRow
  Submission s = submission(form, client);
  // Any operation not returned above is run as a replacement, so a new entry in wire::kOperations
  // needs a branch of its own before this point.
  long long row = parseCount(field(form, wire::kRow), wire::kRow);
  store_.askReplace(row, s, replying<bool>(answered, operation, metrics_, [](bool found) {
    return found ? ok(std::string(wire::kAccepted)) : Reply{404, "no such row of this player", {}};
  }));
}

}  // namespace hog::server
