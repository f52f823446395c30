// The score records and what the leaderboard asks of them, whichever store
// keeps them: an SQLite file (server/SqliteStore.h, the default, needing
// nothing running) or Redis (server/RedisStore.h, shared by many servers).
//
// A record is one score of one player. Records rank by score, highest
// first; of two equal scores the one that arrived first ranks higher. A
// record's id is its place in that order of arrival: a record that gets a
// new score takes the next id, from 1 to kLastRecordId. Every operation
// either does all it says or fails with a std::runtime_error and does
// nothing; a write is answered once the store has made it durable.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hog::server {

// The last record id either store gives (Redis's record keys count down
// from 9,000,000,000,000,000): a million submissions a second would take
// 285 years to reach it. A record found with an id outside 1 to this was
// not made by this server and is set aside.
inline constexpr long long kLastRecordId = 8'999'999'999'999'999;

struct Row {
  std::string name;
  long long score = 0;
};

struct Submission {
  long long player = 0;
  std::string name;
  long long score = 0;
};

// A record as a moderator sees it.
struct Record {
  long long id = 0;  // the store's id of the record (see above)
  long long player = 0;
  std::string name;
  long long score = 0;
  bool hidden = false;  // kept off the board by a moderator
  bool banned = false;  // its player is banned
  friend bool operator==(const Record&, const Record&) = default;
};

// What a moderator does. A hidden record, and every record of a banned
// player, stays in the store but out of the board, the ranks, the scores
// at a rank and the count, until shown again (unhide, unban); a player's
// new submissions keep to that: a hidden record that gets a new score
// stays hidden, a banned player's new records stay off the board. The
// player's own best score ("hs", "ci") is the player's own, and counts
// them still. Deleting a record removes it for good.
enum class Moderation { hide, unhide, remove, ban, unban };

// The failure of a store that can't answer for now (Redis unreachable or
// loading its data): the request may be tried again later, here or on
// another server. The store reports such an outage itself, once as it
// starts and once as it ends, rather than each request.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An answer to come: called once, with what went wrong (a
// std::runtime_error) or else the value.
template <typename T>
using Then = std::function<void(std::exception_ptr, T)>;
using Done = std::function<void(std::exception_ptr)>;

// How far a replica is behind the primary, as the primary lists it.
struct ReplicaLag {
  std::string replica;    // HOST:PORT
  long long bytes = 0;    // of the primary's replication stream it has not taken
  long long seconds = 0;  // since it last said how far it is
};

class Store {
 public:
  virtual ~Store() = default;

  // Each operation is asked here and answered through its `then`: at once
  // on the asking thread, or later on a thread of the store's own (a write
  // waiting for its commit, a reply from Redis), so that no thread waits.
  // `then` must be quick, and must not call the store back.

  // The first `rows` records in rank order.
  virtual void askTop(long long rows, Then<std::vector<Row>> then) = 0;
  // The score of the record at `rank` (from 1), if there is one.
  virtual void askScoreAtRank(long long rank, Then<std::optional<long long>> then) = 0;
  // The player's highest score, if the player has a record.
  virtual void askBestScore(long long player, Then<std::optional<long long>> then) = 0;
  // The rank (from 1) of the player's best record, if there is one.
  virtual void askRank(long long player, Then<std::optional<long long>> then) = 0;
  virtual void askCount(Then<long long> then) = 0;

  // Single-record mode: the player's first submission makes a record; a
  // later one renames the player's best record and raises its score when
  // the new score is higher.
  virtual void askSubmitSingle(const Submission& submission, Done done) = 0;
  // Multi-record mode: every submission makes a record.
  virtual void askSubmitMulti(const Submission& submission, Done done) = 0;
  // Gives the player's `row`-th record (from 1, in the player's own rank
  // order) a new name and score; false when the player has no such record.
  virtual void askReplace(long long row, const Submission& submission, Then<bool> then) = 0;
  // Adds every submission as a record (filling a store at once).
  virtual void askImport(std::vector<Submission> submissions, Done done) = 0;

  // The first `rows` records in rank order of all of them, hidden and
  // banned ones included; only the player's when `player` is given.
  virtual void askRecords(long long rows, std::optional<long long> player, Then<std::vector<Record>> then) = 0;
  // Does `action` to the record with id `target` (hide, unhide, remove) or
  // to the player `target` (ban, unban); false when there is no such
  // record, or for unban no such ban. Banning a player without records
  // bans the player's records to come.
  virtual void askModerate(Moderation action, long long target, Then<bool> then) = 0;

  // The same, waited for: for tools and tests, never on a thread that
  // answers requests or carries the store's own work.
  std::vector<Row> top(long long rows);
  std::optional<long long> scoreAtRank(long long rank);
  std::optional<long long> bestScore(long long player);
  std::optional<long long> rank(long long player);
  long long count();
  void submitSingle(const Submission& submission);
  void submitMulti(const Submission& submission);
  bool replace(long long row, const Submission& submission);
  void import(std::vector<Submission> submissions);
  std::vector<Record> records(long long rows, std::optional<long long> player = std::nullopt);
  bool moderate(Moderation action, long long target);

  // The replicas the primary has now, and their lag (none without
  // replicas); for /metrics, which may wait for it (a bounded time), so
  // never on a thread that answers requests.
  virtual std::vector<ReplicaLag> replicaLags() { return {}; }
};

// What a Redis must keep of an acknowledged submission to be used
// (docs/redis.md): nothing promised; what Redis wrote (its append-only
// file, synced every second), kept through a kill of Redis; or everything,
// each write synced before it is answered.
enum class RedisDurability { none, everysec, always };

// How a Redis store reads, waits and keeps (server/RedisStore.h).
struct RedisOptions {
  std::vector<std::string> replicas;  // redis://HOST:PORT of each, reads go to
  int waitReplicas = -1;              // replicas a write must reach; -1: all
  std::chrono::milliseconds waitTimeout{1000};
  // What the primary must keep of an acknowledged submission; unset:
  // always, and Redis must say what it keeps.
  std::optional<RedisDurability> durability;
};

// The store that `where` names: "redis://HOST:PORT[/DB]" (with `redis`'s
// replicas), "redis-sentinel://HOST:PORT[,...]/NAME[/DB]", or "sqlite" (or
// empty) for the file leaderboard.sqlite3 in `dataDir`, which is made if
// missing. A Redis must keep at least `redis.durability`. What it finds
// wrong on opening, and later, goes to `log`. Throws std::runtime_error
// (std::invalid_argument for a bad `where`) when it can't open it.
std::unique_ptr<Store> openStore(const std::string& where, const std::filesystem::path& dataDir, std::ostream& log,
                                 const RedisOptions& redis = {});

}  // namespace hog::server
