#include "server/RedisStore.h"

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/EventLoop.h"

namespace hog::server {

namespace asio = boost::asio;

namespace {

constexpr const char* kBoard = "hog:board";
constexpr const char* kNextId = "hog:next_id";
constexpr const char* kRecordPrefix = "hog:record:";
const std::string kPlayerPrefix = "hog:player:";

// What every script shares. KEYS[1] the board, KEYS[2] the id counter,
// KEYS[3] the player's own set; ARGV[1] the prefix of record keys. Records
// kept off the board by a moderator: hidden ones in a sorted set of their
// own (and 'hidden' 1 in their hash), those of banned players in their
// players' sets only.
constexpr const char* kPrelude = R"lua(
local board, counter, prefix = KEYS[1], KEYS[2], ARGV[1]
local hidden, banned, players = 'hog:hidden', 'hog:banned', 'hog:player:'
local function place(player, member, score, isHidden)
  if isHidden then
    redis.call('ZADD', hidden, score, member)
  elseif redis.call('SISMEMBER', banned, player) == 0 then
    redis.call('ZADD', board, score, member)
  end
end
local function insert(own, player, name, score, isHidden)
  local id = redis.call('INCR', counter)
  local member = string.format('%016d', 9000000000000000 - id)
  place(player, member, score, isHidden)
  redis.call('ZADD', own, score, member)
  redis.call('HSET', prefix .. member, 'player', player, 'name', name, 'score', score)
  if isHidden then redis.call('HSET', prefix .. member, 'hidden', 1) end
end
local function isHidden(member) return redis.call('HGET', prefix .. member, 'hidden') == '1' end
local function remove(own, member)
  redis.call('ZREM', board, member)
  redis.call('ZREM', hidden, member)
  redis.call('ZREM', own, member)
  redis.call('DEL', prefix .. member)
end
)lua";

struct Script {
  std::string body;
  bool writes = false;  // else it only reads, and may run on a replica
};

// ARGV[2] player, ARGV[3] name, ARGV[4] score.
const Script kSingle{std::string(kPrelude) + R"lua(
local best = redis.call('ZREVRANGE', KEYS[3], 0, 0)
if #best == 0 then
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
elseif tonumber(ARGV[4]) > tonumber(redis.call('HGET', prefix .. best[1], 'score')) then
  local wasHidden = isHidden(best[1])
  remove(KEYS[3], best[1])
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4], wasHidden)
else
  redis.call('HSET', prefix .. best[1], 'name', ARGV[3])
end
return 1
)lua", true};

const Script kMulti{std::string(kPrelude) + R"lua(
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
return 1
)lua", true};

// ARGV[5] the row of the player's own, from 1.
const Script kReplace{std::string(kPrelude) + R"lua(
local row = tonumber(ARGV[5]) - 1
local found = redis.call('ZREVRANGE', KEYS[3], row, row)
if #found == 0 then return 0 end
local wasHidden = isHidden(found[1])
remove(KEYS[3], found[1])
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4], wasHidden)
return 1
)lua", true};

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

// The place of the player's best record on the board, from 0: the best
// one, unless a moderator keeps it off the board.
const Script kRank{std::string(kPrelude) + R"lua(
local best = redis.call('ZREVRANGE', KEYS[3], 0, 0)
if #best == 0 then return false end
local place = redis.call('ZREVRANK', board, best[1])
if place or redis.call('ZCARD', KEYS[3]) == 1 then return place end
for _, member in ipairs(redis.call('ZREVRANGE', KEYS[3], 1, -1)) do
  place = redis.call('ZREVRANK', board, member)
  if place then return place end
end
return false
)lua"};

// ARGV[2] the number of rows, ARGV[3] a player or '': member, player,
// name, score, hidden, banned of each, in turn.
const Script kRecords{std::string(kPrelude) + R"lua(
local rows, members, seen = tonumber(ARGV[2]), {}, {}
local function take(key)
  for _, member in ipairs(redis.call('ZREVRANGE', key, 0, rows - 1)) do
    if not seen[member] then
      seen[member] = true
      local f = redis.call('HMGET', prefix .. member, 'player', 'name', 'score', 'hidden')
      members[#members + 1] = {member, f[1], f[2], f[3], f[4] == '1' and 1 or 0}
    end
  end
end
if ARGV[3] ~= '' then
  take(players .. ARGV[3])
else
  take(board)
  take(hidden)
  for _, player in ipairs(redis.call('SMEMBERS', banned)) do take(players .. player) end
end
table.sort(members, function(a, b)
  local x, y = tonumber(a[4]), tonumber(b[4])
  if x ~= y then return x > y end
  return a[1] > b[1]
end)
local out = {}
for i = 1, math.min(rows, #members) do
  local m = members[i]
  out[#out + 1] = m[1]
  out[#out + 1] = m[2]
  out[#out + 1] = m[3]
  out[#out + 1] = m[4]
  out[#out + 1] = m[5]
  out[#out + 1] = redis.call('SISMEMBER', banned, m[2])
end
return out
)lua"};

// ARGV[2] what to do, ARGV[3] the record's member or the player: 1 done,
// 0 no such record (or ban).
const Script kModerate{std::string(kPrelude) + R"lua(
local action, target = ARGV[2], ARGV[3]
if action == 'ban' or action == 'unban' then
  local ban = action == 'ban'
  if ban then redis.call('SADD', banned, target) elseif redis.call('SREM', banned, target) == 0 then return 0 end
  for _, member in ipairs(redis.call('ZRANGE', players .. target, 0, -1)) do
    if ban then
      redis.call('ZREM', board, member)
    elseif not isHidden(member) then
      redis.call('ZADD', board, redis.call('HGET', prefix .. member, 'score'), member)
    end
  end
  return 1
end
local fields = redis.call('HMGET', prefix .. target, 'player', 'score', 'hidden')
if not fields[1] then return 0 end
local player, score, wasHidden = fields[1], fields[2], fields[3] == '1'
if action == 'remove' then
  remove(players .. player, target)
elseif action == 'hide' and not wasHidden then
  redis.call('ZREM', board, target)
  redis.call('HSET', prefix .. target, 'hidden', 1)
  place(player, target, score, true)
elseif action == 'unhide' and wasHidden then
  redis.call('ZREM', hidden, target)
  redis.call('HDEL', prefix .. target, 'hidden')
  place(player, target, score, false)
end
return 1
)lua", true};

// A reply's whole number (an integer, or the decimal text of one), or
// nothing for a nil.
std::optional<long long> wholeNumber(const redisReply* reply) {
  if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
  if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(reply->str, reply->str + reply->len, value);
  if (error != std::errc() || end != reply->str + reply->len) throw std::runtime_error("redis: not a whole number");
  return value;
}

std::string playerKey(long long player) { return kPlayerPrefix + std::to_string(player); }

std::vector<std::string> keysOf(long long player) { return {kBoard, kNextId, playerKey(player)}; }

std::vector<std::string> argsOf(const Submission& s) {
  return {kRecordPrefix, std::to_string(s.player), s.name, std::to_string(s.score)};
}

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

RedisTopology parseSentinelUrl(const std::string& url) {
  auto bad = [&] {
    return std::invalid_argument("not a Sentinel address (redis-sentinel://HOST:PORT[,HOST:PORT...]/NAME[/DB]): " + url);
  };
  const std::string scheme = "redis-sentinel://";
  if (!url.starts_with(scheme)) throw bad();
  std::string_view rest = std::string_view(url).substr(scheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) throw bad();
  std::string_view hosts = rest.substr(0, slash), name = rest.substr(slash + 1);
  RedisTopology topology;
  if (std::size_t db = name.find('/'); db != std::string_view::npos) {
    topology.primary.database = parseRedisUrl("redis://x/" + std::string(name.substr(db + 1))).database;
    name = name.substr(0, db);
  }
  if (name.empty()) throw bad();
  topology.primaryName = name;
  while (!hosts.empty()) {
    std::string_view host = hosts.substr(0, hosts.find(','));
    hosts = host.size() < hosts.size() ? hosts.substr(host.size() + 1) : std::string_view();
    const bool portGiven = host.starts_with('[') ? host.find("]:") != std::string_view::npos
                                                 : host.find(':') != std::string_view::npos;
    try {
      RedisAddress sentinel = parseRedisUrl("redis://" + std::string(host));
      if (!portGiven) sentinel.port = 26379;
      topology.sentinels.push_back(sentinel);
    } catch (const std::invalid_argument&) {
      throw bad();
    }
  }
  if (topology.sentinels.empty()) throw bad();
  return topology;
}

namespace {

// A reply of Redis, valid while the function it is given to runs; null when
// none came (the connection failed, with `why`).
using Answer = std::function<void(const redisReply* reply, const std::string& why)>;

// One connection to Redis, on an event loop: hiredis's asynchronous API, its
// socket watched by Asio. Commands go out at once, each answered in order
// as its reply comes; one without a reply within kReplyTime fails the
// connection, and with it every command in flight.
class Link : public std::enable_shared_from_this<Link> {
 public:
  static constexpr auto kReplyTime = std::chrono::seconds(2);

  // Starts connecting; throws std::runtime_error when that fails at once.
  Link(asio::io_context& loop, const RedisAddress& address) : socket_(loop), deadline_(loop) {
    context_ = redisAsyncConnect(address.host.c_str(), address.port);
    if (!context_ || context_->err) {
      std::string reason = context_ ? context_->errstr : "out of memory";
      if (context_) redisAsyncFree(context_);
      context_ = nullptr;
      throw std::runtime_error("can't reach Redis at " + address.host + ":" + std::to_string(address.port) + ": " +
                               reason);
    }
    socket_.assign(context_->c.fd);
    context_->data = this;
    context_->ev.data = this;
    context_->ev.addRead = [](void* self) { static_cast<Link*>(self)->watch(true, true); };
    context_->ev.delRead = [](void* self) { static_cast<Link*>(self)->watch(true, false); };
    context_->ev.addWrite = [](void* self) { static_cast<Link*>(self)->watch(false, true); };
    context_->ev.delWrite = [](void* self) { static_cast<Link*>(self)->watch(false, false); };
    context_->ev.cleanup = [](void* self) { static_cast<Link*>(self)->forget(); };
  }
  ~Link() { close(); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  bool gone() const { return !context_; }

  // Sends `args` as one command; `answer` gets its reply, or null (at once
  // when the connection is gone).
  void send(const std::vector<std::string>& args, Answer answer) {
    if (!context_) return answer(nullptr, why_);
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
      pointers.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    auto pending = std::make_unique<Answer>(std::move(answer));
    if (redisAsyncCommandArgv(context_, &Link::replied, pending.get(), static_cast<int>(args.size()),
                              pointers.data(), lengths.data()) != REDIS_OK)
      return (*pending)(nullptr, context_->errstr[0] ? context_->errstr : "redis: can't send");
    pending.release();
    sent_.push_back(Clock::now() + kReplyTime);
    if (sent_.size() == 1) watchDeadline();
  }

  // Fails every command in flight and drops the connection.
  void close() {
    if (context_) redisAsyncFree(context_);  // calls forget()
  }

 private:
  using Clock = std::chrono::steady_clock;

  static void replied(redisAsyncContext* context, void* reply, void* data) {
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    auto& self = *static_cast<Link*>(context->data);
    if (!self.sent_.empty()) self.sent_.pop_front();
    if (!reply && self.why_.empty()) self.why_ = std::string("redis: ") + (context->err ? context->errstr : "no reply");
    (*answer)(static_cast<redisReply*>(reply), self.why_);
  }

  // hiredis wants to hear when its socket can be read (or written), or no
  // longer.
  void watch(bool read, bool wanted) {
    bool& want = read ? wantRead_ : wantWrite_;
    want = wanted;
    bool& waiting = read ? reading_ : writing_;
    if (!wanted || waiting) return;
    waiting = true;
    socket_.async_wait(read ? socket_.wait_read : socket_.wait_write,
                       [self = shared_from_this(), read](boost::system::error_code error) {
                         (read ? self->reading_ : self->writing_) = false;
                         if (error || !self->context_ || !(read ? self->wantRead_ : self->wantWrite_)) return;
                         read ? redisAsyncHandleRead(self->context_) : redisAsyncHandleWrite(self->context_);
                         if (self->context_ && (read ? self->wantRead_ : self->wantWrite_)) self->watch(read, true);
                       });
  }

  void watchDeadline() {
    deadline_.expires_at(sent_.front());
    deadline_.async_wait([self = shared_from_this()](boost::system::error_code error) {
      if (error || !self->context_ || self->sent_.empty()) return;
      if (Clock::now() < self->sent_.front()) return self->watchDeadline();
      self->why_ = "redis: no reply within " + std::to_string(kReplyTime.count()) + " s";
      self->close();
    });
  }

  // hiredis is done with the connection (and closes its socket itself).
  void forget() {
    context_ = nullptr;
    if (why_.empty()) why_ = "redis: connection closed";
    boost::system::error_code ignored;
    socket_.cancel(ignored);
    socket_.release();
    deadline_.cancel();
  }

  redisAsyncContext* context_ = nullptr;
  asio::posix::stream_descriptor socket_;
  asio::steady_timer deadline_;
  std::deque<Clock::time_point> sent_;  // the deadlines of the commands in flight
  bool wantRead_ = false, wantWrite_ = false, reading_ = false, writing_ = false;
  std::string why_;  // why the connection failed
};

// Whether a reply says that this Redis can't answer now, where another may.
bool elsewhere(const redisReply* reply) {
  if (!reply) return true;
  if (reply->type != REDIS_REPLY_ERROR) return false;
  std::string_view error(reply->str, reply->len);
  return error.starts_with("LOADING") || error.starts_with("MASTERDOWN") || error.starts_with("READONLY");
}

// What Redis answered, or why it didn't: an error reply or none at all.
// No reply, Redis loading its data, or a primary no longer one (a failover
// under way): unavailable for now.
std::exception_ptr failure(const redisReply* reply, const std::string& why) {
  if (!reply) return std::make_exception_ptr(StoreUnavailable(why));
  if (reply->type == REDIS_REPLY_ERROR) {
    std::string error = "redis: " + std::string(reply->str, reply->len);
    if (elsewhere(reply)) return std::make_exception_ptr(StoreUnavailable(error));
    return std::make_exception_ptr(std::runtime_error(error));
  }
  return nullptr;
}

// One event loop's way to one Redis: its connection, made again when it
// failed. While that Redis can't be reached, a new connection is tried at
// most every quarter of a second; calls meanwhile fail at once.
struct Route {
  RedisAddress address;
  std::uint64_t generation = 0;  // of the topology the address is from
  std::shared_ptr<Link> link;
  std::optional<std::string> unreachable;         // why the last connection failed
  std::chrono::steady_clock::time_point retryAt;  // and when to try again
  bool down() const { return unreachable && std::chrono::steady_clock::now() < retryAt; }
};

// The routes of every Redis store on one event loop, which owns them (an
// Asio service): they go with the loop. Loops are numbered as they come, so
// that the stores spread their loops' reads over the replicas.
class LoopRoutes : public asio::execution_context::service {
 public:
  using key_type = LoopRoutes;
  static inline asio::execution_context::id id;
  explicit LoopRoutes(asio::execution_context& loop) : service(loop) {}
  Route& of(std::uint64_t key) { return routes_[key]; }
  const std::size_t ordinal = loops_++;

 private:
  void shutdown() override {
    for (auto& [key, route] : routes_)
      if (route.link) route.link->close();
    routes_.clear();
  }
  static inline std::atomic<std::size_t> loops_ = 0;
  std::unordered_map<std::uint64_t, Route> routes_;
};


// A reply kept past its callback: the scalar ones a write answers.
struct KeptReply {
  bool none = true;
  std::string why;
  int type = REDIS_REPLY_NIL;
  long long integer = 0;
  std::string text;
  void keep(const redisReply* reply, const std::string& failure) {
    none = !reply;
    why = failure;
    if (!reply) return;
    type = reply->type;
    integer = reply->integer;
    if (reply->str) text.assign(reply->str, reply->len);
  }
  void answer(const Answer& answer) const {
    if (none) return answer(nullptr, why);
    redisReply reply{};
    reply.type = type;
    reply.integer = integer;
    reply.str = const_cast<char*>(text.data());
    reply.len = text.size();
    answer(&reply, why);
  }
};

// A reply of SENTINEL replicas: its entries' fields by name.
std::map<std::string, std::string> fieldsOf(const redisReply* entry) {
  std::map<std::string, std::string> fields;
  for (std::size_t i = 0; entry->type == REDIS_REPLY_ARRAY && i + 1 < entry->elements; i += 2)
    if (entry->element[i]->str && entry->element[i + 1]->str)
      fields[entry->element[i]->str] = std::string(entry->element[i + 1]->str, entry->element[i + 1]->len);
  return fields;
}

}  // namespace

// Asks the Sentinels in turn for the primary named `primaryName` and its
// replicas that are up; throws std::runtime_error when none knows it.
RedisTopology findThroughSentinels(const RedisTopology& asked) {
  std::string why = "no Sentinel answered";
  for (const RedisAddress& sentinel : asked.sentinels) {
    redisContext* context = redisConnectWithTimeout(sentinel.host.c_str(), sentinel.port, timeval{0, 300'000});
    auto ask = [&](std::vector<std::string> args) {
      std::vector<const char*> pointers;
      std::vector<std::size_t> lengths;
      for (const auto& arg : args) {
        pointers.push_back(arg.data());
        lengths.push_back(arg.size());
      }
      return static_cast<redisReply*>(
          redisCommandArgv(context, static_cast<int>(args.size()), pointers.data(), lengths.data()));
    };
    RedisTopology found = asked;
    bool known = false;
    if (context && !context->err && redisSetTimeout(context, timeval{0, 500'000}) == REDIS_OK) {
      if (redisReply* primary = ask({"SENTINEL", "get-master-addr-by-name", asked.primaryName})) {
        if (primary->type == REDIS_REPLY_ARRAY && primary->elements == 2) {
          found.primary = {primary->element[0]->str, std::atoi(primary->element[1]->str), asked.primary.database};
          known = true;
        } else {
          why = "the Sentinels know no primary named " + asked.primaryName;
        }
        freeReplyObject(primary);
      }
      redisReply* replicas = known ? ask({"SENTINEL", "replicas", asked.primaryName}) : nullptr;
      known = replicas && replicas->type == REDIS_REPLY_ARRAY;
      found.replicas.clear();
      for (std::size_t i = 0; known && i < replicas->elements; ++i) {
        auto fields = fieldsOf(replicas->element[i]);
        const std::string& flags = fields["flags"];
        if (flags.find("down") != std::string::npos || flags.find("disconnected") != std::string::npos) continue;
        found.replicas.push_back({fields["ip"], std::atoi(fields["port"].c_str()), asked.primary.database});
      }
      if (replicas) freeReplyObject(replicas);
    }
    if (context) redisFree(context);
    if (known) return found;
  }
  throw std::runtime_error("can't find the Redis primary " + asked.primaryName + ": " + why);
}

// Talks to Redis from the event loop of the calling thread, when it runs one
// of the HTTP layer's (server/EventLoop.h): each such loop has a connection
// of its own to the primary, and one to a replica for its reads, and a
// request is asked and answered on its own thread. Any other caller (a
// tool, a test) is served by the store's own loop, on a thread of its own.
// With Sentinels, a failure on the primary (or a write that too few
// replicas took) has the store's loop ask the Sentinels again, at most
// every quarter of a second; each loop's routes follow what they found.
class RedisStore::Client {
 public:
  enum class Role { primary, replica };

  explicit Client(RedisTopology topology) : asked_(topology), topology_(std::move(topology)) {
    if (!asked_.sentinels.empty()) topology_ = findThroughSentinels(asked_);
    thread_ = std::thread([this] { own_.run(); });
  }
  ~Client() {
    running_.reset();
    asio::post(own_, [this] { own_.stop(); });
    thread_.join();
  }

  // Sends `args` as one command to a Redis of `role`; `answer` runs on the
  // loop that sends it.
  void send(std::vector<std::string> args, Role role, Answer answer) {
    if (asio::io_context* loop = currentEventLoop()) return sendOn(*loop, role, args, std::move(answer));
    asio::post(own_, [this, role, args = std::move(args), answer = std::move(answer)]() mutable {
      sendOn(own_, role, args, std::move(answer));
    });
  }

  // Runs `script` by its hash, or by its text where Redis lost it (a Redis
  // started again, a replica, which is not sent the primary's scripts): a
  // script that only reads on a replica, one that writes on the primary,
  // answered once the replicas asked for have it too.
  void run(const Script& script, const std::vector<std::string>& keys, std::vector<std::string> args,
           Answer answer) {
    std::vector<std::string> call{"EVALSHA", shas_.at(&script), std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    auto byText = call;
    byText[0] = "EVAL";
    byText[1] = script.body;
    if (script.writes) return write(std::move(call), std::move(byText), std::move(answer));
    send(std::move(call), Role::replica, [this, byText = std::move(byText), answer = std::move(answer)](
                                             const redisReply* reply, const std::string& why) mutable {
      if (!noScript(reply)) return answer(reply, why);
      send(std::move(byText), Role::replica, std::move(answer));
    });
  }

  // Loads `script` into the primary's cache, waiting for its hash.
  void load(const Script& script) {
    std::promise<std::string> sha;
    send({"SCRIPT", "LOAD", script.body}, Role::primary, [&sha](const redisReply* reply, const std::string& why) {
      if (auto error = failure(reply, why)) return sha.set_exception(error);
      sha.set_value(std::string(reply->str, reply->len));
    });
    shas_[&script] = sha.get_future().get();
  }

 private:
  static bool noScript(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str, reply->len).starts_with("NOSCRIPT");
  }

  // The write, and then (when replicas are to take it) WAIT right behind
  // it on the same connection: answered with the write's reply once WAIT
  // says enough replicas have it, or else with a failure.
  void write(std::vector<std::string> call, std::vector<std::string> byText, Answer answer) {
    const int wanted = waitReplicas();
    if (wanted == 0) {
      return send(std::move(call), Role::primary, [this, byText = std::move(byText), answer = std::move(answer)](
                                                      const redisReply* reply, const std::string& why) mutable {
        if (!noScript(reply)) return answer(reply, why);
        send(std::move(byText), Role::primary, std::move(answer));
      });
    }
    auto kept = std::make_shared<KeptReply>();
    send(std::move(call), Role::primary, [kept](const redisReply* reply, const std::string& why) { kept->keep(reply, why); });
    const auto timeout = std::to_string(asked_.waitTimeout.count());
    send({"WAIT", std::to_string(wanted), timeout}, Role::primary,
         [this, kept, wanted, timeout, byText = std::move(byText), answer = std::move(answer)](
             const redisReply* reply, const std::string& why) mutable {
           if (!kept->none && kept->type == REDIS_REPLY_ERROR && kept->text.starts_with("NOSCRIPT"))
             return write(std::move(byText), {}, std::move(answer));
           if (kept->none || kept->type == REDIS_REPLY_ERROR) return kept->answer(answer);
           if (!reply || reply->type != REDIS_REPLY_INTEGER) return answer(reply, why.empty() ? "redis: WAIT failed" : why);
           if (reply->integer < wanted) {
             rediscover();
             return answer(nullptr, "redis: " + std::to_string(reply->integer) + " of the " + std::to_string(wanted) +
                                        " replicas asked for took the write within " + timeout + " ms");
           }
           kept->answer(answer);
         });
  }

  int waitReplicas() {
    if (asked_.waitReplicas >= 0) return asked_.waitReplicas;
    std::lock_guard lock(topologyMutex_);
    return static_cast<int>(topology_.replicas.size());
  }

  // On `loop`'s thread. A read whose replica can't answer goes to the primary.
  void sendOn(asio::io_context& loop, Role role, const std::vector<std::string>& args, Answer answer) {
    auto& routes = asio::use_service<LoopRoutes>(loop);
    Route& route = routeOf(routes, role);
    if (role == Role::replica && (&route == &routeOf(routes, Role::primary) || route.down()))
      return sendOn(loop, Role::primary, args, std::move(answer));
    if (!route.link || route.link->gone()) {
      if (route.down()) return answer(nullptr, *route.unreachable);
      try {
        route.link = std::make_shared<Link>(loop, route.address);
        if (route.address.database != 0)
          route.link->send({"SELECT", std::to_string(route.address.database)}, [](const redisReply*, const std::string&) {});
      } catch (const std::runtime_error& error) {
        unreachable(route, error.what());
        if (role == Role::replica) return sendOn(loop, Role::primary, args, std::move(answer));
        return answer(nullptr, error.what());
      }
    }
    auto retry = role == Role::replica ? std::optional(args) : std::nullopt;
    route.link->send(args, [this, &loop, &route, link = std::weak_ptr(route.link), retry = std::move(retry),
                            answer = std::move(answer)](const redisReply* reply, const std::string& why) mutable {
      const bool current = link.lock() == route.link;
      if (!reply && current) unreachable(route, why);
      if (reply && current) route.unreachable.reset();
      if (retry && elsewhere(reply)) return sendOn(loop, Role::primary, *retry, std::move(answer));
      if (!retry && elsewhere(reply)) rediscover();
      answer(reply, why);
    });
  }

  // This loop's route to the Redis of `role` in the topology last found:
  // the primary, or the replica of this loop's turn (the primary's route
  // when there is none).
  Route& routeOf(LoopRoutes& routes, Role role) {
    const std::uint64_t generation = generation_.load(std::memory_order_acquire);
    Route& primary = routes.of(serial_ * 2);
    Route& replica = routes.of(serial_ * 2 + 1);
    if (primary.generation != generation || (role == Role::replica && replica.generation != generation)) {
      // The connections left are closed once the lock is let go: closing
      // answers what they carry, and those answers may send again.
      std::shared_ptr<Link> left[2];
      {
        std::lock_guard lock(topologyMutex_);
        left[0] = follow(primary, topology_.primary);
        const auto& replicas = topology_.replicas;
        left[1] = follow(replica, replicas.empty() ? RedisAddress{} : replicas[routes.ordinal % replicas.size()]);
        primary.generation = replica.generation = generation_;
      }
      for (auto& link : left)
        if (link) link->close();
    }
    return role == Role::primary || replica.address.host.empty() ? primary : replica;
  }

  // The route goes to `address` from now on; returns its connection to
  // somewhere else, if it had one.
  static std::shared_ptr<Link> follow(Route& route, const RedisAddress& address) {
    if (route.address.host == address.host && route.address.port == address.port) return nullptr;
    route.address = address;
    route.unreachable.reset();
    return std::exchange(route.link, nullptr);
  }

  static void unreachable(Route& route, const std::string& why) {
    if (!route.unreachable) route.retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    route.unreachable = why;
  }

  // Asks the Sentinels again, on the store's own loop, at most every
  // quarter of a second.
  void rediscover() {
    if (asked_.sentinels.empty() || rediscovering_.exchange(true)) return;
    asio::post(own_, [this] {
      try {
        RedisTopology found = findThroughSentinels(asked_);
        std::lock_guard lock(topologyMutex_);
        topology_ = std::move(found);
        generation_.fetch_add(1, std::memory_order_release);
      } catch (const std::runtime_error&) {
        // The next failure asks again.
      }
      auto pause = std::make_shared<asio::steady_timer>(own_, std::chrono::milliseconds(250));
      pause->async_wait([this, pause](boost::system::error_code) { rediscovering_ = false; });
    });
  }

  static inline std::atomic<std::uint64_t> stores_ = 0;
  const std::uint64_t serial_ = ++stores_;  // this store's routes on each loop
  const RedisTopology asked_;
  std::mutex topologyMutex_;
  RedisTopology topology_;  // as last found
  std::atomic<std::uint64_t> generation_ = 1;
  std::atomic<bool> rediscovering_ = false;
  asio::io_context own_{1};
  asio::executor_work_guard<asio::io_context::executor_type> running_ = asio::make_work_guard(own_);
  std::thread thread_;
  // Filled before any operation, read only after.
  std::map<const Script*, std::string> shas_;
};

namespace {

// An answer of Redis converted by `convert(reply)` for `then`, or the
// failure.
template <typename T, typename Convert>
Answer converting(Then<T> then, Convert convert) {
  return [then = std::move(then), convert](const redisReply* reply, const std::string& why) {
    if (auto error = failure(reply, why)) return then(error, T{});
    T value{};
    try {
      value = convert(reply);
    } catch (...) {
      return then(std::current_exception(), T{});
    }
    then(nullptr, std::move(value));
  };
}

Answer done(Done done) {
  return [done = std::move(done)](const redisReply* reply, const std::string& why) { done(failure(reply, why)); };
}

const Script* const kScripts[] = {&kSingle, &kMulti, &kReplace, &kTop, &kScoreAtRank, &kBest, &kRank, &kRecords, &kModerate};

// A record's member in Redis and its id (see RedisStore.h).
constexpr long long kMemberBase = 9'000'000'000'000'000;
std::string memberOf(long long id) {
  char text[24];
  std::snprintf(text, sizeof text, "%016lld", kMemberBase - id);
  return text;
}

}  // namespace

RedisStore::RedisStore(RedisAddress primary) : RedisStore([&] {
  RedisTopology topology;
  topology.primary = std::move(primary);
  return topology;
}()) {}

RedisStore::RedisStore(RedisTopology topology) : client_(std::make_unique<Client>(std::move(topology))) {
  for (const Script* script : kScripts) client_->load(*script);
}

RedisStore::~RedisStore() = default;

// Redis counts negative places from the end: none is ever asked for.
void RedisStore::askTop(long long rows, Then<std::vector<Row>> then) {
  if (rows < 1) return then(nullptr, {});
  client_->run(kTop, {kBoard, kNextId}, {kRecordPrefix, std::to_string(rows)},
               converting(std::move(then), [](const redisReply* reply) {
                 std::vector<Row> result;
                 for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
                   const redisReply* name = reply->element[i];
                   result.push_back({std::string(name->str ? name->str : "", name->len),
                                     wholeNumber(reply->element[i + 1]).value_or(0)});
                 }
                 return result;
               }));
}

void RedisStore::askScoreAtRank(long long rank, Then<std::optional<long long>> then) {
  if (rank < 1) return then(nullptr, std::nullopt);
  client_->run(kScoreAtRank, {kBoard, kNextId}, {kRecordPrefix, std::to_string(rank)},
               converting(std::move(then), wholeNumber));
}

void RedisStore::askBestScore(long long player, Then<std::optional<long long>> then) {
  client_->run(kBest, keysOf(player), {kRecordPrefix}, converting(std::move(then), wholeNumber));
}

void RedisStore::askRank(long long player, Then<std::optional<long long>> then) {
  client_->run(kRank, keysOf(player), {kRecordPrefix}, converting(std::move(then), [](const redisReply* reply) {
                 auto place = wholeNumber(reply);
                 return place ? std::optional(*place + 1) : std::nullopt;
               }));
}

void RedisStore::askCount(Then<long long> then) {
  client_->send({"ZCARD", kBoard}, Client::Role::replica,
                converting(std::move(then), [](const redisReply* reply) { return wholeNumber(reply).value_or(0); }));
}

void RedisStore::askSubmitSingle(const Submission& s, Done then) {
  client_->run(kSingle, keysOf(s.player), argsOf(s), done(std::move(then)));
}

void RedisStore::askSubmitMulti(const Submission& s, Done then) {
  client_->run(kMulti, keysOf(s.player), argsOf(s), done(std::move(then)));
}

void RedisStore::askReplace(long long row, const Submission& s, Then<bool> then) {
  if (row < 1) return then(nullptr, false);
  auto args = argsOf(s);
  args.push_back(std::to_string(row));
  client_->run(kReplace, keysOf(s.player), std::move(args),
               converting(std::move(then), [](const redisReply* reply) { return wholeNumber(reply) == 1; }));
}

// Every submission its own script, sent a thousand at a time without
// waiting for the replies between, each thousand once the one before is
// answered; answered at the first failure (which may leave the records
// before it) or once all are in.
namespace {

struct Import : std::enable_shared_from_this<Import> {
  Import(std::vector<Submission> submissions, Done then) : submissions(std::move(submissions)), then(std::move(then)) {}

  template <typename Client>
  void sendMore(Client& client) {
    constexpr std::size_t kBatch = 1000;
    if (error || sent == submissions.size()) return then(error);
    std::size_t end = std::min(submissions.size(), sent + kBatch);
    left = end - sent;
    for (; sent < end; ++sent) {
      const Submission& s = submissions[sent];
      client.run(kMulti, keysOf(s.player), argsOf(s),
                 [self = shared_from_this(), &client](const redisReply* reply, const std::string& why) {
                   if (!self->error) self->error = failure(reply, why);
                   if (--self->left == 0) self->sendMore(client);
                 });
    }
  }

  std::vector<Submission> submissions;
  Done then;
  std::size_t sent = 0, left = 0;
  std::exception_ptr error;
};

}  // namespace

void RedisStore::askImport(std::vector<Submission> submissions, Done then) {
  std::make_shared<Import>(std::move(submissions), std::move(then))->sendMore(*client_);
}

void RedisStore::askRecords(long long rows, std::optional<long long> player, Then<std::vector<Record>> then) {
  if (rows < 1) return then(nullptr, {});
  client_->run(kRecords, {kBoard, kNextId}, {kRecordPrefix, std::to_string(rows), player ? std::to_string(*player) : ""},
               converting(std::move(then), [](const redisReply* reply) {
                 auto text = [](const redisReply* r) { return std::string(r->str ? r->str : "", r->len); };
                 auto number = [](const redisReply* r) { return wholeNumber(r).value_or(0); };
                 std::vector<Record> records;
                 for (std::size_t i = 0; i + 5 < reply->elements; i += 6) {
                   redisReply* const* f = reply->element + i;
                   records.push_back({kMemberBase - number(f[0]), number(f[1]), text(f[2]), number(f[3]),
                                      number(f[4]) == 1, number(f[5]) == 1});
                 }
                 return records;
               }));
}

void RedisStore::askModerate(Moderation action, long long target, Then<bool> then) {
  static constexpr const char* kActions[] = {"hide", "unhide", "remove", "ban", "unban"};
  const bool onPlayer = action == Moderation::ban || action == Moderation::unban;
  if (!onPlayer && (target < 1 || target >= kMemberBase)) return then(nullptr, false);
  client_->run(kModerate, {kBoard, kNextId},
               {kRecordPrefix, kActions[static_cast<int>(action)], onPlayer ? std::to_string(target) : memberOf(target)},
               converting(std::move(then), [](const redisReply* reply) { return wholeNumber(reply) == 1; }));
}

}  // namespace hog::server
