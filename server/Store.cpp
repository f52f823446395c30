/*
 * Turns the callback operations of a store into blocking calls, and opens the store a setting
 * names. A blocking call passes its asking counterpart a callback that fills a promise, then
 * sleeps on the future until that callback has run. An error handed to the callback is thrown
 * again in the caller. Opening settles the SQLite case first, then builds one topology for either
 * form of Redis address.
 */
#include "server/Store.h"

#include <future>
#include <stdexcept>

#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace hog::server {
namespace {

// What `ask(then)` answers, waited for.
template <typename T, typename Ask>
T wait(Ask ask) {
  // The callback holds only a reference to this local promise. That works because get() does not
  // return before the promise is filled, and it relies on the callback being called once: a call
  // that never comes blocks here for good.
  std::promise<T> promise;
  auto answer = promise.get_future();
  ask([&promise](std::exception_ptr error, T value) {
    error ? promise.set_exception(error) : promise.set_value(std::move(value));
  });
  return answer.get();
}

// Chosen when no result type is spelled out, since the template's T can't be deduced from its
// argument.
void wait(const std::function<void(Done)>& ask) {
  std::promise<void> promise;
  auto answer = promise.get_future();
  ask([&promise](std::exception_ptr error) { error ? promise.set_exception(error) : promise.set_value(); });
  answer.get();
}

}  // namespace

std::vector<Row> Store::top(long long rows) {
  return wait<std::vector<Row>>([&](auto then) { askTop(rows, then); });
}
std::optional<long long> Store::scoreAtRank(long long rank) {
  return wait<std::optional<long long>>([&](auto then) { askScoreAtRank(rank, then); });
}
std::optional<long long> Store::bestScore(long long player) {
  return wait<std::optional<long long>>([&](auto then) { askBestScore(player, then); });
}
std::optional<long long> Store::rank(long long player) {
  return wait<std::optional<long long>>([&](auto then) { askRank(player, then); });
}
long long Store::count() {
  return wait<long long>([&](auto then) { askCount(then); });
}
void Store::submitSingle(const Submission& submission) {
  wait([&](Done done) { askSubmitSingle(submission, done); });
}
void Store::submitMulti(const Submission& submission) {
  wait([&](Done done) { askSubmitMulti(submission, done); });
}
bool Store::replace(long long row, const Submission& submission) {
  return wait<bool>([&](auto then) { askReplace(row, submission, then); });
}
void Store::import(std::vector<Submission> submissions) {
  // Moving out of the captured parameter is fine, as the lambda runs once and before import
  // returns.
  wait([&](Done done) { askImport(std::move(submissions), done); });
}

std::vector<Record> Store::records(long long rows, std::optional<long long> player) {
  return wait<std::vector<Record>>([&](auto then) { askRecords(rows, player, then); });
}
bool Store::moderate(Moderation action, long long target) {
  return wait<bool>([&](auto then) { askModerate(action, target, then); });
}

std::unique_ptr<Store> openStore(const std::string& where, const std::filesystem::path& dataDir, std::ostream& log,
                                 const RedisOptions& redis) {
  const bool sqlite = where.empty() || where == "sqlite";
  // Tested before the SQLite branch, so that replicas given with a file store or with Sentinels
  // are refused rather than silently ignored.
  if (!redis.replicas.empty() && !where.starts_with("redis://"))
    throw std::invalid_argument("replicas are for a store redis://PRIMARY (Sentinels name their own)");
  if (sqlite) {
    // SqliteStore needs its folder to exist; a folder already there is left as it is.
    std::filesystem::create_directories(dataDir);
    return std::make_unique<SqliteStore>(dataDir / "leaderboard.sqlite3", log);
  }
  RedisTopology topology;
  if (where.starts_with("redis://")) {
    topology.primary = parseRedisUrl(where);
    for (const std::string& replica : redis.replicas) {
      topology.replicas.push_back(parseRedisUrl(replica));
      // A replica holds the primary's data under the same database numbers, so the primary's
      // number wins: with a primary at /2, a replica given as /0 is still used at 2.
      topology.replicas.back().database = topology.primary.database;
    }
  } else if (where.starts_with("redis-sentinel://")) {
    topology = parseSentinelUrl(where);
  } else {
    throw std::invalid_argument("unknown store " + where +
                                " (sqlite, redis://HOST:PORT[/DB] or redis-sentinel://HOST:PORT[,...]/NAME)");
  }
  // Set after either address form is parsed, so both wait for replicas alike.
  topology.waitReplicas = redis.waitReplicas;
  topology.waitTimeout = redis.waitTimeout;
  return std::make_unique<RedisStore>(std::move(topology), log, redis.durability);
}

}  // namespace hog::server
