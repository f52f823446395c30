// The score records and what the leaderboard asks of them, whichever store
// keeps them: an SQLite file (server/SqliteStore.h, the default, needing
// nothing running) or Redis (server/RedisStore.h, shared by many servers).
//
// A record is one score of one player. Records rank by score, highest
// first; of two equal scores the one that arrived first ranks higher. A
// record's id is its place in that order of arrival: a record that gets a
// new score takes the next id. Every call either does all it says or throws
// std::runtime_error and does nothing; a write returns once the store has
// made it durable.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hog::server {

struct Row {
  std::string name;
  long long score = 0;
};

struct Submission {
  long long player = 0;
  std::string name;
  long long score = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // The first `rows` records in rank order.
  virtual std::vector<Row> top(long long rows) = 0;
  // The score of the record at `rank` (from 1), if there is one.
  virtual std::optional<long long> scoreAtRank(long long rank) = 0;
  // The player's highest score, if the player has a record.
  virtual std::optional<long long> bestScore(long long player) = 0;
  // The rank (from 1) of the player's best record, if there is one.
  virtual std::optional<long long> rank(long long player) = 0;
  virtual long long count() = 0;

  // Single-record mode: the player's first submission makes a record; a
  // later one renames the player's best record and raises its score when
  // the new score is higher.
  virtual void submitSingle(const Submission& submission) = 0;
  // Multi-record mode: every submission makes a record.
  virtual void submitMulti(const Submission& submission) = 0;
  // Gives the player's `row`-th record (from 1, in the player's own rank
  // order) a new name and score; false when the player has no such record.
  virtual bool replace(long long row, const Submission& submission) = 0;
  // Adds every submission as a record (filling a store at once).
  virtual void import(const std::vector<Submission>& submissions) = 0;
};

// The store that `where` names: "redis://HOST:PORT[/DB]", or "sqlite" (or
// empty) for the file leaderboard.sqlite3 in `dataDir`, which is made if
// missing. What it finds wrong on opening goes to `log`. Throws
// std::runtime_error (std::invalid_argument for a bad `where`) when it
// can't open it.
std::unique_ptr<Store> openStore(const std::string& where, const std::filesystem::path& dataDir, std::ostream& log);

}  // namespace hog::server
