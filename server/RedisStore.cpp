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
#include <iomanip>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "rules/Scoring.h"
#include "rules/Wire.h"
#include "server/EventLoop.h"

namespace hog::server {

namespace asio = boost::asio;

namespace {

constexpr const char* kBoard = "hog:board";
constexpr const char* kNextId = "hog:next_id";
constexpr const char* kRecordPrefix = "hog:record:";
const std::string kPlayerPrefix = "hog:player:";

// What every script shares. KEYS[1] the board, KEYS[2] the id counter,
// KEYS[3] the player's own set; ARGV[1] the prefix of record keys. Every
// script answers {its answer, the records it set aside...}. Records kept
// off the board by a moderator: hidden ones in a sorted set of their own
// (and 'hidden' 1 in their hash), those of banned players in their
// players' sets only.
const std::string kPrelude = R"lua(
local board, counter, prefix = KEYS[1], KEYS[2], ARGV[1]
local hidden, banned, players = 'hog:hidden', 'hog:banned', ')lua" + kPlayerPrefix + R"lua('
local lastId = tonumber(')lua" + std::to_string(kLastRecordId) + R"lua(')
local maxScore = ')lua" + std::to_string(rules::kMaxScore) + R"lua('
local notices = {}
local function answer(value)
  if value == nil then value = false end
  return {value, unpack(notices)}
end

local function place(player, member, score, isHidden)
  if isHidden then
    redis.call('ZADD', hidden, score, member)
  elseif redis.call('SISMEMBER', banned, player) == 0 then
    redis.call('ZADD', board, score, member)
  end
end
local function insert(own, player, name, score, isHidden)
  local id = redis.call('INCR', counter)
  if id > lastId then error('the record ids are used up (' .. id .. ')') end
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

-- Moves `key` (hog:...) to hog:rejected:..., with why in hog:rejected
-- (reported the first time); false where nothing can be written (a
-- replica).
local function setAsideKey(key, why)
  local first = redis.pcall('HSETNX', 'hog:rejected', key, why)
  if type(first) == 'table' and first.err then return false end
  if redis.call('EXISTS', key) == 1 then redis.call('RENAME', key, 'hog:rejected:' .. string.sub(key, 5)) end
  if first == 1 then notices[#notices + 1] = key .. ' set aside in hog:rejected: ' .. why end
  return true
end

-- What a request's check of a name (server/Validation.cpp) finds wrong
-- with `name`, or nothing. Most names are short and printable ASCII.
local longestName = )lua" + std::to_string(wire::kMaxNameChars) + R"lua(
local lowBits, smallest = {128, 32, 16, 8}, {0, 0x80, 0x800, 0x10000}
local function nameFault(name)
  if name == '' then return 'name is empty' end
  if #name <= longestName and not string.find(name, '[^ -~]') then return nil end
  local chars, at = 0, 1
  while at <= #name do
    local lead = string.byte(name, at)
    local extra = lead >= 0xF0 and 3 or lead >= 0xE0 and 2 or lead >= 0xC0 and 1 or lead >= 0x80 and -1 or 0
    if extra < 0 or lead > 0xF4 or at + extra > #name then return 'name is not UTF-8' end
    local code = lead % lowBits[extra + 1]
    for i = at + 1, at + extra do
      local byte = string.byte(name, i)
      if byte < 0x80 or byte > 0xBF then return 'name is not UTF-8' end
      code = code * 64 + byte - 0x80
    end
    if code < smallest[extra + 1] or code > 0x10FFFF or (code >= 0xD800 and code <= 0xDFFF) then
      return 'name is not UTF-8'
    end
    if code < 0x20 or (code >= 0x7F and code <= 0x9F) then return 'name holds a control character' end
    chars, at = chars + 1, at + extra + 1
  end
  if chars > longestName then return 'name is longer than ' .. longestName .. ' characters' end
end

-- The record `member`'s player, name and score, or nothing and what is
-- wrong with it; `placed` is its score in the set it was found in.
local function record(member, placed)
  local key = prefix .. member
  local fields = redis.pcall('HMGET', key, 'player', 'name', 'score')
  if fields.err then return nil, 'it is a ' .. redis.call('TYPE', key).ok .. ', not a hash' end
  local player, name, score = fields[1], fields[2], fields[3]
  if not (player or name or score) then return nil, 'it is missing' end
  if not player or not string.match(player, '^%d+$') then return nil, 'player ' .. tostring(player) .. ' is not a player id' end
  if not name then return nil, 'it has no name' end
  local badName = nameFault(name)
  if badName then return nil, badName end
  if not score or not string.match(score, '^%d+$') or #score > #maxScore or (#score == #maxScore and score > maxScore) then
    return nil, 'score ' .. tostring(score) .. ' is not a whole number from 0 to ' .. maxScore
  end
  if tonumber(placed) ~= tonumber(score) then return nil, 'it is placed by score ' .. placed .. ', not its ' .. score end
  return fields
end

-- Takes the damaged record `member` off the board and its player's set
-- (`own`, where known), and sets it aside; false where it can't.
local function setAside(member, why, own)
  local key = prefix .. member
  local player = redis.pcall('HGET', key, 'player')
  if not setAsideKey(key, why) then return false end
  redis.call('ZREM', board, member)
  if own then redis.pcall('ZREM', own, member) end
  if type(player) == 'string' and string.match(player, '^%d+$') then
    redis.pcall('ZREM', ')lua" + kPlayerPrefix + R"lua(' .. player, member)
  end
  return true
end

-- Sets aside the player's set `own`, which is no sorted set.
local function setAsideOwn(own)
  setAsideKey(own, 'it is a ' .. redis.call('TYPE', own).ok .. ', not a sorted set')
end

-- The player's set `own`, set aside if it is no sorted set.
local function checkOwn(own)
  local kind = redis.call('TYPE', own).ok
  if kind ~= 'zset' and kind ~= 'none' then setAsideOwn(own) end
end

-- The sound record at place `at` (from 0) of the sorted set `set` (the
-- board, or the player's `own`, set aside if it is no sorted set), those
-- damaged before it set aside: its member and fields, or nothing.
local function soundAt(set, at, own)
  while true do
    local found = redis.pcall('ZREVRANGE', set, at, at, 'WITHSCORES')
    if found.err then
      if set ~= own then error(found.err) end
      setAsideOwn(own)
      return nil
    end
    if #found == 0 then return nil end
    local fields, why = record(found[1], found[2])
    if fields then return found[1], fields end
    if not setAside(found[1], why, own) then at = at + 1 end
  end
end
)lua";

struct Script {
  std::string body;
  bool writes = false;  // else it only reads, and may run on a replica
};

// ARGV[2] player, ARGV[3] name, ARGV[4] score.
const Script kSingle{kPrelude + R"lua(
local best, fields = soundAt(KEYS[3], 0, KEYS[3])
if not best then
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
elseif tonumber(ARGV[4]) > tonumber(fields[3]) then
  local wasHidden = isHidden(best)
  remove(KEYS[3], best)
  insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4], wasHidden)
else
  redis.call('HSET', prefix .. best, 'name', ARGV[3])
end
return answer(1)
)lua", true};

const Script kMulti{kPrelude + R"lua(
checkOwn(KEYS[3])
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4])
return answer(1)
)lua", true};

// ARGV[5] the row of the player's own, from 1.
const Script kReplace{kPrelude + R"lua(
local found = soundAt(KEYS[3], tonumber(ARGV[5]) - 1, KEYS[3])
if not found then return answer(0) end
local wasHidden = isHidden(found)
remove(KEYS[3], found)
insert(KEYS[3], ARGV[2], ARGV[3], ARGV[4], wasHidden)
return answer(1)
)lua", true};

// ARGV[2] the number of rows: names and scores, in turn. Each page read
// holds the rows still wanted; a damaged record set aside leaves its place
// to the next.
const Script kTop{kPrelude + R"lua(
local wanted = tonumber(ARGV[2])
local rows, at = {}, 0
while #rows < 2 * wanted do
  local page = redis.call('ZREVRANGE', board, at, at + wanted - #rows / 2 - 1, 'WITHSCORES')
  if #page == 0 then break end
  for i = 1, #page, 2 do
    local fields, why = record(page[i], page[i + 1])
    if fields then
      rows[#rows + 1] = fields[2]
      rows[#rows + 1] = fields[3]
      at = at + 1
    elseif not setAside(page[i], why) then
      at = at + 1
    end
  end
end
return answer(rows)
)lua"};

// ARGV[2] the rank, from 1.
const Script kScoreAtRank{kPrelude + R"lua(
local found, fields = soundAt(board, tonumber(ARGV[2]) - 1)
return answer(found and fields[3])
)lua"};

const Script kBest{kPrelude + R"lua(
local found, fields = soundAt(KEYS[3], 0, KEYS[3])
return answer(found and fields[3])
)lua"};

// The place of the player's best record on the board, from 0: the best
// one, unless a moderator keeps it off the board.
const Script kRank{kPrelude + R"lua(
if redis.call('SISMEMBER', banned, string.sub(KEYS[3], #players + 1)) == 1 then return answer(false) end
local at = 0
while true do
  local found = soundAt(KEYS[3], at, KEYS[3])
  if not found then return answer(false) end
  local placed = redis.call('ZREVRANK', board, found)
  if placed then return answer(placed) end
  at = at + 1
end
)lua"};

// ARGV[2] the number of rows, ARGV[3] a player or '': member, player,
// name, score, hidden, banned of each, in turn.
const Script kRecords{kPrelude + R"lua(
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
return answer(out)
)lua"};

// ARGV[2] what to do, ARGV[3] the record's member or the player: 1 done,
// 0 no such record (or ban).
const Script kModerate{kPrelude + R"lua(
local action, target = ARGV[2], ARGV[3]
if action == 'ban' or action == 'unban' then
  local ban = action == 'ban'
  if ban then redis.call('SADD', banned, target) elseif redis.call('SREM', banned, target) == 0 then return answer(0) end
  for _, member in ipairs(redis.call('ZRANGE', players .. target, 0, -1)) do
    if ban then
      redis.call('ZREM', board, member)
    elseif not isHidden(member) then
      redis.call('ZADD', board, redis.call('HGET', prefix .. member, 'score'), member)
    end
  end
  return answer(1)
end
local fields = redis.call('HMGET', prefix .. target, 'player', 'score', 'hidden')
if not fields[1] then return answer(0) end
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
return answer(1)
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

// Redis answering that it is still loading its data (after a start).
bool loading(const redisReply* reply) {
  return reply && reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str, reply->len).starts_with("LOADING");
}

// Whether a reply says that this Redis can't answer now, where another may:
// none came, it is loading, it lost its primary (a replica), or it is no
// longer primary (a failover under way).
bool elsewhere(const redisReply* reply) {
  if (!reply || loading(reply)) return true;
  if (reply->type != REDIS_REPLY_ERROR) return false;
  std::string_view error(reply->str, reply->len);
  return error.starts_with("MASTERDOWN") || error.starts_with("READONLY");
}

// What Redis answered, or why it didn't: an error reply, or none at all (or
// none yet, or not here: elsewhere), which is the store being unavailable.
std::exception_ptr failure(const redisReply* reply, const std::string& why) {
  if (!reply) return std::make_exception_ptr(StoreUnavailable(why));
  if (reply->type != REDIS_REPLY_ERROR) return nullptr;
  const std::string error = "redis: " + std::string(reply->str, reply->len);
  if (elsewhere(reply)) return std::make_exception_ptr(StoreUnavailable(error));
  return std::make_exception_ptr(std::runtime_error(error));
}

// One event loop's way to one Redis: its connection, made again when it
// failed. A replica that can't be reached is tried again a quarter of a
// second later, its reads sent to the primary meanwhile (the primary's
// outage is the store's, below).
struct Route {
  RedisAddress address;
  std::uint64_t generation = 0;  // of the topology the address is from
  std::shared_ptr<Link> link;
  std::chrono::steady_clock::time_point retryAt;
  bool down() const { return std::chrono::steady_clock::now() < retryAt; }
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

std::string where(const RedisAddress& address) {
  return "Redis at " + address.host + ":" + std::to_string(address.port);
}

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
//
// An outage of the primary (out of reach, or loading its data again) is the
// store's to report: once as it starts, once as it ends, with the requests
// it failed. While it lasts, a loop whose connection failed connects again
// at most every quarter of a second, and its requests meanwhile fail at
// once.
class RedisStore::Client {
 public:
  enum class Role { primary, replica };

  Client(RedisTopology topology, std::ostream& log) : asked_(topology), topology_(std::move(topology)), log_(log) {
    if (!asked_.sentinels.empty()) topology_ = findThroughSentinels(asked_);
    thread_ = std::thread([this] { own_.run(); });
  }
  ~Client() {
    running_.reset();
    asio::post(own_, [this] { own_.stop(); });
    thread_.join();
  }

  // The primary as last found.
  RedisAddress primary() {
    std::lock_guard lock(topologyMutex_);
    return topology_.primary;
  }

  // Sends `args` as one command to a Redis of `role`; `answer` runs on the
  // loop that sends it.
  void send(std::vector<std::string> args, Answer answer, Role role = Role::primary) {
    if (asio::io_context* loop = currentEventLoop()) return sendOn(*loop, role, args, std::move(answer));
    asio::post(own_, [this, role, args = std::move(args), answer = std::move(answer)]() mutable {
      sendOn(own_, role, args, std::move(answer));
    });
  }

  // Runs `script` by its hash, or by its text where Redis lost it (a Redis
  // started again, a replica, which is not sent the primary's scripts): a
  // script that only reads on a replica, one that writes on the primary,
  // answered once the replicas asked for have it too. `answer` gets the
  // script's own answer; the records it set aside are reported.
  void run(const Script& script, const std::vector<std::string>& keys, std::vector<std::string> args,
           Answer answer) {
    std::vector<std::string> call{"EVALSHA", shas_.at(&script), std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    auto byText = call;
    byText[0] = "EVAL";
    byText[1] = script.body;
    if (script.writes) return write(std::move(call), std::move(byText), std::move(answer));
    send(std::move(call), [this, byText = std::move(byText), answer = std::move(answer)](
                              const redisReply* reply, const std::string& why) mutable {
      if (!noScript(reply)) return unwrap(reply, why, answer);
      send(std::move(byText), [this, answer = std::move(answer)](const redisReply* reply, const std::string& why) {
        unwrap(reply, why, answer);
      }, Role::replica);
    }, Role::replica);
  }

  // What `read` makes of the reply to `args` from the primary, waited for;
  // throws what went wrong.
  template <typename T>
  T ask(std::vector<std::string> args, std::function<T(const redisReply*)> read) {
    std::promise<T> value;
    send(std::move(args), [&](const redisReply* reply, const std::string& why) {
      if (auto error = failure(reply, why)) return value.set_exception(error);
      try {
        value.set_value(read(reply));
      } catch (...) {
        value.set_exception(std::current_exception());
      }
    });
    return value.get_future().get();
  }

  // Loads `script` into the primary's cache, waiting for its hash.
  void load(const Script& script) {
    shas_[&script] = ask<std::string>({"SCRIPT", "LOAD", script.body},
                                      [](const redisReply* reply) { return std::string(reply->str, reply->len); });
  }

  // Waits while the primary loads its data (answering LOADING to every
  // command), saying so, at most `most`.
  void waitWhileLoading(std::chrono::minutes most) {
    const auto start = Clock::now();
    bool said = false;
    for (;;) {
      std::promise<bool> answered;
      send({"PING"}, [&answered](const redisReply* reply, const std::string& why) {
        if (loading(reply)) return answered.set_value(true);
        if (auto error = failure(reply, why)) return answered.set_exception(error);
        answered.set_value(false);
      });
      if (!answered.get_future().get()) break;
      const auto waited = Clock::now() - start;
      if (!said) report(where(primary()) + " is loading its data: waiting for it, at most " +
                        std::to_string(most.count()) + " min");
      said = true;
      if (waited > most)
        throw std::runtime_error(where(primary()) + " was still loading its data after " +
                                 std::to_string(most.count()) + " min");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (said)
      report(where(primary()) + " has loaded its data, after " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()) + " s");
  }

  // From now on, failures are an outage's.
  void serve() { serving_ = true; }

  // One line of the log, whole.
  void report(const std::string& line) {
    std::lock_guard lock(outageMutex_);
    log_ << "hog-server: " << line << std::endl;
  }

 private:
  using Clock = std::chrono::steady_clock;

  static bool noScript(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str, reply->len).starts_with("NOSCRIPT");
  }

  // The script's own answer, `to`, from its reply {answer, the records it
  // set aside...}; those are reported.
  void unwrap(const redisReply* reply, const std::string& why, const Answer& to) {
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) return to(reply, why);
    for (std::size_t i = 1; i < reply->elements; ++i)
      if (const redisReply* notice = reply->element[i]; notice->type == REDIS_REPLY_STRING)
        report("redis: " + std::string(notice->str, notice->len));
    to(reply->element[0], why);
  }

  // The write, and then (when replicas are to take it) WAIT right behind
  // it on the same connection: `answer` gets the script's answer once WAIT
  // says enough replicas have it, or else a failure.
  void write(std::vector<std::string> call, std::vector<std::string> byText, Answer answer) {
    const int wanted = waitReplicas();
    if (wanted == 0) {
      return send(std::move(call), [this, byText = std::move(byText), answer = std::move(answer)](
                                       const redisReply* reply, const std::string& why) mutable {
        if (!noScript(reply) || byText.empty()) return unwrap(reply, why, answer);
        write(std::move(byText), {}, std::move(answer));
      });
    }
    auto kept = std::make_shared<KeptReply>();
    send(std::move(call), [this, kept](const redisReply* reply, const std::string& why) {
      unwrap(reply, why, [&kept](const redisReply* own, const std::string& failure) { kept->keep(own, failure); });
    });
    const auto timeout = std::to_string(asked_.waitTimeout.count());
    send({"WAIT", std::to_string(wanted), timeout},
         [this, kept, wanted, timeout, byText = std::move(byText), answer = std::move(answer)](
             const redisReply* reply, const std::string& why) mutable {
           if (!kept->none && kept->type == REDIS_REPLY_ERROR && kept->text.starts_with("NOSCRIPT") && !byText.empty())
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

  // On `loop`'s thread. A read whose replica can't answer goes to the
  // primary.
  void sendOn(asio::io_context& loop, Role role, const std::vector<std::string>& args, Answer answer) {
    auto& routes = asio::use_service<LoopRoutes>(loop);
    Route& route = routeOf(routes, role);
    const bool replica = role == Role::replica && &route != &routeOf(routes, Role::primary);
    if (role == Role::replica && (!replica || route.down())) return sendOn(loop, Role::primary, args, std::move(answer));
    if (!replica && (!route.link || route.link->gone())) {
      if (auto why = waitingToRetry()) {
        failed(*why, false);
        return answer(nullptr, *why);
      }
    }
    auto noted = [this, &loop, &route, replica, retry = replica ? std::optional(args) : std::nullopt,
                  answer = std::move(answer)](const redisReply* reply, const std::string& why) mutable {
      if (replica) {
        if (!reply) route.retryAt = Clock::now() + std::chrono::milliseconds(250);
        if (elsewhere(reply)) return sendOn(loop, Role::primary, *retry, std::move(answer));
        return answer(reply, why);
      }
      if (!reply || loading(reply)) {
        failed(reply ? std::string(reply->str, reply->len) : why, !reply);
      } else if (out_) {
        back();
      }
      if (elsewhere(reply)) rediscover();
      answer(reply, why);
    };
    if (!route.link || route.link->gone()) {
      try {
        route.link = std::make_shared<Link>(loop, route.address);
        if (route.address.database != 0)
          route.link->send({"SELECT", std::to_string(route.address.database)}, [](const redisReply*, const std::string&) {});
      } catch (const std::runtime_error& error) {
        return noted(nullptr, error.what());
      }
    }
    route.link->send(args, std::move(noted));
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
    route.retryAt = {};
    return std::exchange(route.link, nullptr);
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

  // Why connections to the primary are not tried again yet, while an
  // outage lasts.
  std::optional<std::string> waitingToRetry() {
    if (!out_) return std::nullopt;
    std::lock_guard lock(outageMutex_);
    if (!out_ || Clock::now() >= retryAt_) return std::nullopt;
    return why_;
  }

  // A request failed for want of the primary (`lost`: its connection, which
  // is then tried again in a quarter of a second).
  void failed(const std::string& why, bool lost) {
    if (!serving_) return;
    std::lock_guard lock(outageMutex_);
    ++failedMeanwhile_;
    if (lost) retryAt_ = Clock::now() + std::chrono::milliseconds(250);
    if (out_) return;
    out_ = true;
    why_ = why;
    outSince_ = Clock::now();
    log_ << "hog-server: " << where(primary()) << " is out of reach (" << why
         << "): requests fail until it is back" << std::endl;
  }

  void back() {
    if (!serving_) return;
    std::lock_guard lock(outageMutex_);
    if (!out_) return;
    out_ = false;
    const auto lasted = std::chrono::duration<double>(Clock::now() - outSince_).count();
    log_ << "hog-server: " << where(primary()) << " is back after " << std::fixed << std::setprecision(1) << lasted
         << std::defaultfloat << " s; " << failedMeanwhile_ << " requests failed meanwhile" << std::endl;
    failedMeanwhile_ = 0;
  }

  static inline std::atomic<std::uint64_t> stores_ = 0;
  const std::uint64_t serial_ = ++stores_;  // this store's routes on each loop
  const RedisTopology asked_;
  std::mutex topologyMutex_;
  RedisTopology topology_;  // as last found
  std::atomic<std::uint64_t> generation_ = 1;
  std::atomic<bool> rediscovering_ = false;
  std::ostream& log_;
  asio::io_context own_{1};
  asio::executor_work_guard<asio::io_context::executor_type> running_ = asio::make_work_guard(own_);
  std::thread thread_;
  // Filled before any operation, read only after.
  std::map<const Script*, std::string> shas_;

  // The outage; the log.
  std::atomic<bool> serving_ = false;
  std::atomic<bool> out_ = false;  // written under the mutex
  std::mutex outageMutex_;
  std::string why_;
  Clock::time_point outSince_, retryAt_;
  long long failedMeanwhile_ = 0;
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


const char* name(RedisDurability durability) {
  const char* const kNames[] = {"none", "everysec", "always"};
  return kNames[static_cast<int>(durability)];
}

// What Redis keeps of an acknowledged submission, by its settings
// appendonly and appendfsync.
RedisDurability kept(const std::string& appendonly, const std::string& appendfsync) {
  if (appendonly != "yes") return RedisDurability::none;
  if (appendfsync == "always") return RedisDurability::always;
  if (appendfsync == "everysec") return RedisDurability::everysec;
  return RedisDurability::none;  // "no": the system writes the file when it will
}

// What a Redis set so loses of what it acknowledged.
std::string losses(RedisDurability kept, const std::string& appendonly) {
  if (kept == RedisDurability::everysec) return "up to the last second or two in a crash of the machine";
  if (appendonly != "yes") return "all since its last snapshot when it ends";
  return "all the system had not written yet (up to about 30 s) in a crash of the machine";
}

}  // namespace

RedisStore::RedisStore(RedisAddress primary, std::ostream& log, std::optional<RedisDurability> durability)
    : RedisStore(
          [&] {
            RedisTopology topology;
            topology.primary = std::move(primary);
            return topology;
          }(),
          log, durability) {}

// The primary's persistence is checked; a replica's copy is no more than
// the primary's, whatever it keeps on its own disk.
RedisStore::RedisStore(RedisTopology topology, std::ostream& log, std::optional<RedisDurability> durability)
    : client_(std::make_unique<Client>(std::move(topology), log)) {
  const std::string redis = where(client_->primary());
  try {
    client_->waitWhileLoading(std::chrono::duration_cast<std::chrono::minutes>(kLoadingWait));
  } catch (const StoreUnavailable& error) {
    throw std::runtime_error(redis + " does not answer: " + error.what());
  }

  // Its persistence, against what was asked.
  auto setting = [&](const char* key) {
    return client_->ask<std::string>({"CONFIG", "GET", key}, [key](const redisReply* reply) {
      if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 || reply->element[1]->type != REDIS_REPLY_STRING)
        throw std::runtime_error(std::string("no setting ") + key);
      return std::string(reply->element[1]->str, reply->element[1]->len);
    });
  };
  std::string appendonly, appendfsync;
  try {
    appendonly = setting("appendonly");
    appendfsync = setting("appendfsync");
  } catch (const StoreUnavailable&) {
    throw;
  } catch (const std::runtime_error& error) {
    const std::string silent = redis + " does not say how it keeps its data (CONFIG GET: " + error.what() +
                               "; renamed or disabled?)";
    if (!durability)
      throw std::runtime_error(silent + ": say what it keeps with --redis-durability none|everysec|always");
    client_->report(silent + ": taken to keep " + name(*durability) + ", as --redis-durability says");
  }
  if (!appendonly.empty()) {
    const RedisDurability has = kept(appendonly, appendfsync);
    const RedisDurability wanted = durability.value_or(RedisDurability::always);
    if (has < wanted)
      throw std::runtime_error(
          redis + " is set to appendonly " + appendonly + (appendonly == "yes" ? ", appendfsync " + appendfsync : "") +
          ", which loses acknowledged submissions: " + losses(has, appendonly) + "; --redis-durability asks for " +
          name(wanted) + ": set appendonly yes and appendfsync " +
          (wanted == RedisDurability::always ? "always" : "everysec (or always)") +
          " in its redis.conf, or start with --redis-durability " + name(has) + " to accept what it keeps");
  }

  for (const Script* script : kScripts) client_->load(*script);
  client_->serve();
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
  client_->send({"ZCARD", kBoard},
                converting(std::move(then), [](const redisReply* reply) { return wholeNumber(reply).value_or(0); }),
                Client::Role::replica);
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
