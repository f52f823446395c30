// The leaderboard operations: a form body in, a status and plain text out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "server/NameBlocklist.h"
#include "server/Metrics.h"
#include "server/RateLimit.h"
#include "server/Store.h"
#include "server/Validation.h"

namespace hog::server {

struct Reply {
  int status = 200;
  std::string text;
  std::string_view operation;  // the operation's code (wire::kOperations); empty when there is none
};

struct Board {
  long long idFactor = 7;  // u on the wire is the player id times this
  long long rows = 10;     // the rows of the board the game shows ("ls")
};

// How often submissions ("si", "mi", "re") are taken, per player and per
// client address; over either, 429. Left empty: no limit.
struct SubmissionLimits {
  Rate perPlayer;
  Rate perAddress;
};

class Protocol {
 public:
  // `metrics`, when given, counts the store's answers and their time. A
  // submission whose name `blocked` blocks is refused like any bad name.
  Protocol(Store& store, Board board, SubmissionLimits limits = {}, Metrics* metrics = nullptr,
           NameBlocklist blocked = {})
      : store_(store),
        board_(board),
        perPlayer_(limits.perPlayer),
        perAddress_(limits.perAddress),
        metrics_(metrics),
        blocked_(std::move(blocked)) {}

  using Answered = std::function<void(Reply)>;

  // Answers one request body from the client whose address is `client`
  // through `answered`: at once, or on a thread of the store's when it has
  // answered (server/Store.h). Bad input gets a 4xx with a short reason and
  // stores nothing; a storage failure gets a 500.
  void handle(std::string_view body, std::string_view client, Answered answered) const;

 private:
  void answer(std::string_view body, std::string_view client, const Answered& answered,
              std::string_view& operation) const;
  Submission submission(const Form& form, std::string_view client) const;

  Store& store_;
  Board board_;
  mutable RateLimiter perPlayer_;
  mutable RateLimiter perAddress_;
  Metrics* metrics_;
  NameBlocklist blocked_;
};

}  // namespace hog::server
