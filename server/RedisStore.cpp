#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <map>
#include <stdexcept>
#include <utility>

namespace hog::server {
namespace {

constexpr const char* kBoard = "hog:board";
constexpr const char* kNextId = "hog:next_id";
constexpr const char* kRecordPrefix = "hog:record:";
const std::string kPlayerPrefix = "hog:player:";

// What every script shares. KEYS[1] the board, KEYS[2] the id counter,
// KEYS[3] the player's own set; ARGV[1] the prefix of record keys.
constexpr const char* kPrelude = R"lua(
local board, counter, prefix = KEYS[1], KEYS[2], ARGV[1]
local function insert(own, player, name, score)
  local id = redis.call('INCR', counter)
  local member = string.format('%016d', 9000000000000000 - id)
  redis.call('ZADD', board, score, member)
  redis.call('ZADD', own, score, member)
  redis.call('HSET', prefix .. member, 'player', player, 'name', name, 'score', score)
end
local function remove(own, member)
  redis.call('ZREM', board, member)
  redis.call('ZREM', own, member)
  redis.call('DEL', prefix .. member)
end
)lua";

struct Script {
  std::string body;
};

// ARGV[2] player, ARGV[3] name, ARGV[4] score.
const Script kSingle{std::string(kPrelude) + R"lua(
local best = redis.call('ZREVRANGE', KEYS[3], 0, 0)
if #best == 0 then
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
elseif tonumber(ARGV[4]) > tonumber(redis.call('HGET', prefix .. best[1], 'score')) then
  remove(KEYS[3], best[1])
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
else
  redis.call('HSET', prefix .. best[1], 'name', ARGV[3])
end
return 1
)lua"};

const Script kMulti{std::string(kPrelude) + R"lua(
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
return 1
)lua"};

// ARGV[5] the row of the player's own, from 1.
const Script kReplace{std::string(kPrelude) + R"lua(
local row = tonumber(ARGV[5]) - 1
local found = redis.call('ZREVRANGE', KEYS[3], row, row)
if #found == 0 then return 0 end
remove(KEYS[3], found[1])
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
return 1
)lua"};

// ARGV[2] the number of rows: names and scores, in turn.
const Script kTop{std::string(kPrelude) + R"lua(
local rows = {}
for _, member in ipairs(redis.call('ZREVRANGE', board, 0, tonumber(ARGV[2]) - 1)) do
  local fields = redis.call('HMGET', prefix .. member, 'name', 'score')
  rows[#rows + 1] = fields[1]
  rows[#rows + 1] = fields[2]
end
return rows
)lua"};

// ARGV[2] the rank, from 1.
const Script kScoreAtRank{std::string(kPrelude) + R"lua(
local rank = tonumber(ARGV[2]) - 1
local found = redis.call('ZREVRANGE', board, rank, rank)
if #found == 0 then return false end
return redis.call('HGET', prefix .. found[1], 'score')
)lua"};

const Script kBest{std::string(kPrelude) + R"lua(
local best = redis.call('ZREVRANGE', KEYS[3], 0, 0)
if #best == 0 then return false end
return redis.call('HGET', prefix .. best[1], 'score')
)lua"};

// The place of the player's best record on the board, from 0.
const Script kRank{std::string(kPrelude) + R"lua(
local best = redis.call('ZREVRANGE', KEYS[3], 0, 0)
if #best == 0 then return false end
return redis.call('ZREVRANK', board, best[1])
)lua"};

struct FreeReply {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, FreeReply>;

std::optional<long long> wholeNumber(const redisReply* reply) {
  if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
  if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(reply->str, reply->str + reply->len, value);
  if (error != std::errc() || end != reply->str + reply->len) throw std::runtime_error("redis: not a whole number");
  return value;
}

std::string playerKey(long long player) { return kPlayerPrefix + std::to_string(player); }

}  // namespace

RedisAddress parseRedisUrl(const std::string& url) {
  auto bad = [&] { return std::invalid_argument("not a Redis address (redis://HOST:PORT[/DB]): " + url); };
  const std::string scheme = "redis://";
  if (!url.starts_with(scheme)) throw bad();
  std::string_view rest = std::string_view(url).substr(scheme.size());
  RedisAddress address;
  std::size_t hostEnd;
  if (rest.starts_with('[')) {
    hostEnd = rest.find(']');
    if (hostEnd == std::string_view::npos) throw bad();
    address.host = rest.substr(1, hostEnd - 1);
    ++hostEnd;
  } else {
    hostEnd = std::min(rest.find(':'), rest.find('/'));
    address.host = rest.substr(0, hostEnd);
  }
  if (address.host.empty()) throw bad();
  rest = hostEnd < rest.size() ? rest.substr(hostEnd) : std::string_view();
  auto number = [&](std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
      throw bad();
    return value;
  };
  if (rest.starts_with(':')) {
    std::size_t slash = rest.find('/');
    address.port = number(rest.substr(1, slash - 1), 1, 65535);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (rest.starts_with('/') && rest.size() > 1) {
    address.database = number(rest.substr(1), 0, 1'000'000);
  } else if (!rest.empty() && rest != "/") {
    throw bad();
  }
  return address;
}

// One connection to Redis, with the scripts it has loaded. Any failure to
// talk to Redis marks it broken: it is then dropped, and the next call
// makes a new one.
class RedisConnection {
 public:
  explicit RedisConnection(const RedisAddress& address) {
    const timeval connectTime{0, 500'000};
    context_ = redisConnectWithTimeout(address.host.c_str(), address.port, connectTime);
    if (!context_ || context_->err) {
      std::string reason = context_ ? context_->errstr : "out of memory";
      if (context_) redisFree(context_);
      throw std::runtime_error("can't reach Redis at " + address.host + ":" + std::to_string(address.port) + ": " +
                               reason);
    }
    const timeval commandTime{2, 0};
    redisSetTimeout(context_, commandTime);
    redisEnableKeepAlive(context_);
    if (address.database != 0) command({"SELECT", std::to_string(address.database)});
  }
  ~RedisConnection() { redisFree(context_); }
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  bool broken() const { return broken_; }

  Reply command(const std::vector<std::string>& args) {
    send(args);
    return receive();
  }

  // Runs `script` by its hash, loading it first where Redis doesn't have it.
  Reply run(const Script& script, const std::vector<std::string>& keys, const std::vector<std::string>& args) {
    for (int attempt = 0;; ++attempt) {
      std::string& sha = shas_[&script];
      if (sha.empty()) sha = text(command({"SCRIPT", "LOAD", script.body}));
      std::vector<std::string> call{"EVALSHA", sha, std::to_string(keys.size())};
      call.insert(call.end(), keys.begin(), keys.end());
      call.insert(call.end(), args.begin(), args.end());
      send(call);
      Reply reply = receive(false);
      if (reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str).starts_with("NOSCRIPT") && attempt == 0) {
        sha.clear();
        continue;
      }
      check(reply.get());
      return reply;
    }
  }

  // Sends every call before reading the replies, all of which must succeed.
  void pipeline(const Script& script, const std::vector<std::vector<std::string>>& keys,
                const std::vector<std::vector<std::string>>& args) {
    std::string& sha = shas_[&script];
    if (sha.empty()) sha = text(command({"SCRIPT", "LOAD", script.body}));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      std::vector<std::string> call{"EVALSHA", sha, std::to_string(keys[i].size())};
      call.insert(call.end(), keys[i].begin(), keys[i].end());
      call.insert(call.end(), args[i].begin(), args[i].end());
      send(call);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) receive();
  }

 private:
  void send(const std::vector<std::string>& args) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
      pointers.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), pointers.data(), lengths.data()) != REDIS_OK)
      fail();
  }

  Reply receive(bool checked = true) {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) fail();
    Reply reply(static_cast<redisReply*>(raw));
    if (checked) check(reply.get());
    return reply;
  }

  static void check(const redisReply* reply) {
    if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
  }

  static std::string text(const Reply& reply) { return std::string(reply->str, reply->len); }

  [[noreturn]] void fail() {
    broken_ = true;
    throw std::runtime_error(std::string("redis: ") + (context_->err ? context_->errstr : "no reply"));
  }

  redisContext* context_ = nullptr;
  bool broken_ = false;
  std::map<const Script*, std::string> shas_;
};

// A connection borrowed for one call, given back unless it broke.
class RedisStore::Lease {
 public:
  explicit Lease(RedisStore& store) : store_(store), connection_(store.borrow()) {}
  ~Lease() {
    if (!connection_->broken()) store_.giveBack(std::move(connection_));
  }
  RedisConnection* operator->() { return connection_.get(); }

 private:
  RedisStore& store_;
  std::unique_ptr<RedisConnection> connection_;
};

RedisStore::RedisStore(RedisAddress address) : address_(std::move(address)) {
  Lease check(*this);
  check->command({"PING"});
}

RedisStore::~RedisStore() = default;

// An idle connection, or a new one. Calls are answered on the threads that
// carry the connections, so while Redis can't be reached only one call in a
// quarter of a second waits to try it again; the others fail at once.
std::unique_ptr<RedisConnection> RedisStore::borrow() {
  auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(idleMutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
    if (unreachable_) {
      if (now < retryAt_) throw std::runtime_error(*unreachable_);
      retryAt_ = now + std::chrono::milliseconds(250);  // this call tries
    }
  }
  try {
    auto connection = std::make_unique<RedisConnection>(address_);
    std::lock_guard lock(idleMutex_);
    unreachable_.reset();
    return connection;
  } catch (const std::runtime_error& error) {
    std::lock_guard lock(idleMutex_);
    if (!unreachable_) retryAt_ = now + std::chrono::milliseconds(250);
    unreachable_ = error.what();
    throw;
  }
}

void RedisStore::giveBack(std::unique_ptr<RedisConnection> connection) {
  std::lock_guard lock(idleMutex_);
  idle_.push_back(std::move(connection));
}

namespace {

std::vector<std::string> keysOf(long long player) { return {kBoard, kNextId, playerKey(player)}; }

std::vector<std::string> argsOf(const Submission& s) {
  return {kRecordPrefix, std::to_string(s.player), s.name, std::to_string(s.score)};
}

}  // namespace

// Redis counts negative places from the end: none is ever asked for.
std::vector<Row> RedisStore::top(long long rows) {
  if (rows < 1) return {};
  Lease redis(*this);
  Reply reply = redis->run(kTop, {kBoard, kNextId}, {kRecordPrefix, std::to_string(rows)});
  std::vector<Row> result;
  for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
    const redisReply* name = reply->element[i];
    result.push_back({std::string(name->str ? name->str : "", name->len), wholeNumber(reply->element[i + 1]).value_or(0)});
  }
  return result;
}

std::optional<long long> RedisStore::scoreAtRank(long long rank) {
  if (rank < 1) return std::nullopt;
  Lease redis(*this);
  return wholeNumber(redis->run(kScoreAtRank, {kBoard, kNextId}, {kRecordPrefix, std::to_string(rank)}).get());
}

std::optional<long long> RedisStore::bestScore(long long player) {
  Lease redis(*this);
  return wholeNumber(redis->run(kBest, keysOf(player), {kRecordPrefix}).get());
}

std::optional<long long> RedisStore::rank(long long player) {
  Lease redis(*this);
  auto place = wholeNumber(redis->run(kRank, keysOf(player), {kRecordPrefix}).get());
  return place ? std::optional(*place + 1) : std::nullopt;
}

long long RedisStore::count() {
  Lease redis(*this);
  return wholeNumber(redis->command({"ZCARD", kBoard}).get()).value_or(0);
}

void RedisStore::submitSingle(const Submission& s) {
  Lease redis(*this);
  redis->run(kSingle, keysOf(s.player), argsOf(s));
}

void RedisStore::submitMulti(const Submission& s) {
  Lease redis(*this);
  redis->run(kMulti, keysOf(s.player), argsOf(s));
}

bool RedisStore::replace(long long row, const Submission& s) {
  if (row < 1) return false;
  Lease redis(*this);
  auto args = argsOf(s);
  args.push_back(std::to_string(row));
  return wholeNumber(redis->run(kReplace, keysOf(s.player), args).get()) == 1;
}

// Pipelined in batches, each submission its own script: a failure may leave
// the batches before it.
void RedisStore::import(const std::vector<Submission>& submissions) {
  constexpr std::size_t kBatch = 1000;
  Lease redis(*this);
  for (std::size_t start = 0; start < submissions.size(); start += kBatch) {
    std::vector<std::vector<std::string>> keys, args;
    for (std::size_t i = start; i < std::min(submissions.size(), start + kBatch); ++i) {
      keys.push_back(keysOf(submissions[i].player));
      args.push_back(argsOf(submissions[i]));
    }
    redis->pipeline(kMulti, keys, args);
  }
}

}  // namespace hog::server
