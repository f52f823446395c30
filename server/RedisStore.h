// The records in Redis, shared by every server that names the same Redis:
// the servers hold no state of their own, so any number of them may stand
// behind a load balancer.
//
//   hog:board            sorted set of every record, by score
//   hog:player:<id>      sorted set of one player's records, by score
//   hog:record:<member>  hash: player, name, score (the exact decimal text)
//   hog:next_id          the last record id given
//   hog:hidden           sorted set of the records a moderator hid, off the board
//   hog:banned           set of the banned players, whose records are off the board
//   hog:rejected         hash: the key of each record set aside, and why
//   hog:rejected:...     the keys set aside (hog:rejected:record:<member>)
//
// A record's member is 9,000,000,000,000,000 minus its id, as 16 digits, so
// that among equal scores Redis's reverse order (ZREVRANGE, ZREVRANK: the
// greater member first) puts the lower id, the score reached first, first,
// as the SQLite store does. Each operation is one Lua script, run whole by
// Redis, so that servers sharing it never see a record half made. A write
// is answered once Redis has answered it: with appendfsync always, after
// its fsync. The store talks to Redis through hiredis's asynchronous API,
// so that no thread waits for a round trip: each of the server's event
// loops has a connection of its own carrying every operation in flight
// from it (any other caller, a tool or a test, is served on the store's own
// loop), and with replicas one more, to the replica of its turn, for the
// scripts that only read; writes wait for the replicas (WAIT), so a read
// after an acknowledged write sees it. The keys of one operation are not all named to Redis, so this is
// for one Redis primary (with replicas), not Redis Cluster. A record the
// scripts find damaged (its hash missing or of another kind, a name a
// request could not give, a score that is no whole number from 0 to
// rules::kMaxScore or not its place's) is set
// aside as the scripts come across it, reported to the log, and passed
// over, so that it fails no request.
#pragma once

#include <iosfwd>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Store.h"

namespace hog::server {

struct RedisAddress {
  std::string host;
  int port = 6379;
  int database = 0;
};

// "redis://HOST:PORT[/DB]" (HOST may be [IPv6]; PORT defaults to 6379);
// throws std::invalid_argument otherwise.
RedisAddress parseRedisUrl(const std::string& url);

// The Redis servers a store talks to: a primary, which takes the writes,
// and replicas, which take the reads; or Sentinels, which name the primary
// and its replicas, again after a failover.
struct RedisTopology {
  RedisAddress primary;
  std::vector<RedisAddress> replicas;
  std::vector<RedisAddress> sentinels;
  std::string primaryName;  // as the Sentinels know it
  // A write is acknowledged once this many replicas have it too (Redis's
  // WAIT), waited for at most waitTimeout; fewer fail it. -1: every
  // replica the store reads from.
  int waitReplicas = -1;
  std::chrono::milliseconds waitTimeout{1000};
};

// "redis-sentinel://HOST:PORT[,HOST:PORT...]/NAME[/DB]" (PORT defaults to
// 26379): the Sentinels and the name of the primary they watch; throws
// std::invalid_argument otherwise.
RedisTopology parseSentinelUrl(const std::string& url);

class RedisStore : public Store {
 public:
  // Starts the store's event loop and connects to check that Redis
  // answers, waiting while it loads its data (at most kLoadingWait), and
  // keeps what `durability` asks (unset: always, and Redis must tell what
  // it keeps); throws std::runtime_error when not. Records set aside and
  // outages (Redis out of reach) are reported to `log`.
  RedisStore(RedisTopology topology, std::ostream& log, std::optional<RedisDurability> durability = std::nullopt);
  RedisStore(RedisAddress primary, std::ostream& log, std::optional<RedisDurability> durability = std::nullopt);
  static constexpr auto kLoadingWait = std::chrono::minutes(10);
  // Answers what is asked and unanswered with an error.
  ~RedisStore() override;

  // Every operation goes to Redis on its caller's connection without
  // waiting for the ones before it, and is answered on that connection's
  // loop once Redis has answered.
  void askTop(long long rows, Then<std::vector<Row>> then) override;
  void askScoreAtRank(long long rank, Then<std::optional<long long>> then) override;
  void askBestScore(long long player, Then<std::optional<long long>> then) override;
  void askRank(long long player, Then<std::optional<long long>> then) override;
  void askCount(Then<long long> then) override;
  void askSubmitSingle(const Submission& submission, Done done) override;
  void askSubmitMulti(const Submission& submission, Done done) override;
  void askReplace(long long row, const Submission& submission, Then<bool> then) override;
  void askImport(std::vector<Submission> submissions, Done done) override;
  void askRecords(long long rows, std::optional<long long> player, Then<std::vector<Record>> then) override;
  void askModerate(Moderation action, long long target, Then<bool> then) override;
  // The primary's INFO replication, asked at most once a second (else
  // the last answer given again); none while the primary doesn't answer.
  std::vector<ReplicaLag> replicaLags() override;

 private:
  class Client;
  std::unique_ptr<Client> client_;
};

}  // namespace hog::server
