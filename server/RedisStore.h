// The records in Redis, shared by every server that names the same Redis:
// the servers hold no state of their own, so any number of them may stand
// behind a load balancer.
//
//   hog:board            sorted set of every record, by score
//   hog:player:<id>      sorted set of one player's records, by score
//   hog:record:<member>  hash: player, name, score (the exact decimal text)
//   hog:next_id          the last record id given
//
// A record's member is 9,000,000,000,000,000 minus its id, as 16 digits, so
// that among equal scores Redis's reverse order (ZREVRANGE, ZREVRANK: the
// greater member first) puts the lower id, the score reached first, first,
// as the SQLite store does. Each operation is one Lua script, run whole by
// Redis, so that servers sharing it never see a record half made. A write
// returns once Redis has answered it: with appendfsync always, after its
// fsync. The keys of one operation are not all named to Redis, so this is
// for one Redis primary (with replicas), not Redis Cluster.
#pragma once

#include <chrono>
#include <mutex>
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

class RedisConnection;

class RedisStore : public Store {
 public:
  // Connects once to check that Redis answers; throws std::runtime_error
  // when it doesn't.
  explicit RedisStore(RedisAddress address);
  ~RedisStore() override;

  std::vector<Row> top(long long rows) override;
  std::optional<long long> scoreAtRank(long long rank) override;
  std::optional<long long> bestScore(long long player) override;
  std::optional<long long> rank(long long player) override;
  long long count() override;
  void submitSingle(const Submission& submission) override;
  void submitMulti(const Submission& submission) override;
  bool replace(long long row, const Submission& submission) override;
  void import(const std::vector<Submission>& submissions) override;

 private:
  class Lease;
  std::unique_ptr<RedisConnection> borrow();
  void giveBack(std::unique_ptr<RedisConnection> connection);

  RedisAddress address_;
  std::mutex idleMutex_;
  std::vector<std::unique_ptr<RedisConnection>> idle_;
  std::optional<std::string> unreachable_;  // why the last connection failed
  std::chrono::steady_clock::time_point retryAt_;  // and when to try again
};

}  // namespace hog::server
