// The Redis store against a Redis that can't keep what it acknowledges, one
// still loading its data, records tampered with, and an outage: each with
// real Redis processes and the real server.
#include <signal.h>

#include <algorithm>
#include <sstream>

#include "ChildServer.h"
#include "StoreKinds.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> serverOn(const RedisProcess& redis, const std::filesystem::path& dir) {
  return {"--port", "0", "--store", redis.url(), "--data-dir", dir.string(), "--player-rate", "0", "--address-rate", "0"};
}

// Runs one command on the Redis at `port`; its reply's text (or error).
std::string command(int port, const std::vector<std::string>& args) {
  // The 2 s limit covers connecting alone; a command, once sent, waits until Redis answers or
  // hangs up.
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeval{2, 0});
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const auto& arg : args) {
    pointers.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  std::string text = "(no reply)";
  if (context && !context->err) {
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(args.size()), pointers.data(), lengths.data()));
    // An error has its text in `str` too, which is how a PING can give "LOADING ..." to the
    // caller. A nil or an array has no `str` and leaves "(no reply)".
    if (reply && reply->str) text = std::string(reply->str, reply->len);
    if (reply && reply->type == REDIS_REPLY_INTEGER) text = std::to_string(reply->integer);
    if (reply) freeReplyObject(reply);
  }
  if (context) redisFree(context);
  return text;
}

struct Persistence {
  const char* what;
  std::string fsync;
  // These follow RedisProcess's own on the command line, where the later one counts: "--appendonly
  // no" here beats its "yes".
  std::vector<std::string> settings;  // of Redis
  std::vector<std::string> flags;     // of the server
  const char* refusal;                // what the server says as it exits, or null: it serves
};

TEST(RedisDamageTest, ARedisThatCanLoseAcknowledgedSubmissionsIsRefusedUnlessAccepted) {
  // A Redis refused as it is gets served once --redis-durability names what it does keep. The flag
  // is a floor, not a switch: with everysec asked for, appendfsync no is still refused. Where
  // CONFIG can't be asked, the flag stands in for the answer.
  const Persistence kCases[] = {
      {"no append-only file", "always", {"--appendonly", "no"}, {}, "is set to appendonly no, which loses"},
      {"no append-only file, accepted", "always", {"--appendonly", "no"}, {"--redis-durability", "none"}, nullptr},
      {"synced every second", "everysec", {}, {}, "appendfsync everysec, which loses"},
      {"synced every second, accepted", "everysec", {}, {"--redis-durability", "everysec"}, nullptr},
      {"never synced, asked to be every second", "no", {}, {"--redis-durability", "everysec"},
       "appendfsync no, which loses"},
      {"synced before each answer", "always", {}, {}, nullptr},
      {"CONFIG disabled", "always", {"--rename-command", "CONFIG", ""}, {}, "does not say how it keeps its data"},
      {"CONFIG disabled, durability given", "always", {"--rename-command", "CONFIG", ""},
       {"--redis-durability", "always"}, nullptr},
  };
  for (const Persistence& c : kCases) {
    SCOPED_TRACE(c.what);
    // Destroyed in the reverse order: the server first, then its Redis, then the folder both were
    // given.
    ScratchDir dir;
    RedisProcess redis(dir.path() / "redis", c.fsync, c.settings);
    ASSERT_TRUE(redis.answering());
    auto args = serverOn(redis, dir.path());
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ChildServer server(args);
    if (c.refusal) {
      EXPECT_EQ(server.exitStatus(), 1);
      EXPECT_NE(server.errors().find(c.refusal), std::string::npos) << server.errors();
    } else {
      const int port = server.waitUntilListening();
      ASSERT_GT(port, 0) << server.errors();
      EXPECT_EQ(post(port, submit("si", "Ann", 500, 1)).text, "1");
    }
  }
}

TEST(RedisDamageTest, AServerStartedWhileRedisLoadsWaitsForIt) {
  ScratchDir dir;
  RedisProcess redis(dir.path() / "redis");
  ASSERT_TRUE(redis.answering());
  // Keys enough to load for a few seconds at the delay a key below, in the
  // snapshot the append-only file starts with (which that delay slows).
  command(redis.port(), {"EVAL", "for i = 1, 4000 do redis.call('SET', 'filler:' .. i, i) end", "0"});
  command(redis.port(), {"BGREWRITEAOF"});
  // BGREWRITEAOF only starts the work, so this waits for it, up to 100 times 100 ms. A rewrite can
  // be scheduled before it is in progress, hence both flags. Killed earlier, Redis might have no
  // snapshot of the keys to load slowly.
  for (int i = 0; i < 100; ++i) {
    const std::string state = command(redis.port(), {"INFO", "persistence"});
    if (state.find("aof_rewrite_in_progress:0") != std::string::npos &&
        state.find("aof_rewrite_scheduled:0") != std::string::npos)
      break;
    std::this_thread::sleep_for(100ms);
  }
  redis.kill();
  // With `loaded` false, start() returns at the first LOADING instead of waiting for the data. The
  // delay is in microseconds: 4000 keys at 250 each take at least a second. Turning to its clients
  // every 1024 bytes lets Redis answer while it reads so small a file.
  redis.start(false, {"--key-load-delay", "250", "--loading-process-events-interval-bytes", "1024"});
  ASSERT_TRUE(command(redis.port(), {"PING"}).starts_with("LOADING")) << "Redis loaded too soon for the test";

  ChildServer server(serverOn(redis, dir.path()));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  EXPECT_NE(server.errors().find("is loading its data: waiting for it"), std::string::npos) << server.errors();
  EXPECT_NE(server.errors().find("has loaded its data"), std::string::npos) << server.errors();
  EXPECT_EQ(command(redis.port(), {"GET", "filler:4000"}), "4000");
  EXPECT_EQ(post(port, submit("si", "Ann", 500, 1)).text, "1");
}

// Five players on a board, and a way to tamper with the record of the
// second, Bo (id 2: member 9,000,000,000,000,000 - 2).
class TamperedBoardTest : public ::testing::Test {
 protected:
  static constexpr const char* kBo = "hog:record:8999999999999998";
  static constexpr const char* kBoMember = "8999999999999998";
  static constexpr const char* kBoSet = "hog:player:2";

  // Also called by the test for each case, on an emptied Redis. Scores fall by 100 a player (600 -
  // 100 * 2 = 400 for Bo), so the board is in the order of the ids.
  void SetUp() override {
    ASSERT_TRUE(data_.redis().answering());
    server_.emplace(std::make_unique<RedisStore>(parseRedisUrl(data_.redis().url()), log_));
    const char* names[] = {"Ann", "Bo", "Cy", "Di", "Ed"};
    for (int player = 1; player <= 5; ++player)
      ASSERT_EQ(server_->text(submit("si", names[player - 1], 600 - 100 * player, player)), "1");
  }
  void tamper(const std::vector<std::vector<std::string>>& commands) {
    for (const auto& args : commands) command(data_.redis().port(), args);
  }

  StoreData data_{StoreKind::redis};
  std::ostringstream log_;  // written on the server's threads only while it answers
  // Declared last so that it is destroyed first, while the log and the Redis it uses still exist.
  std::optional<LiveServer> server_;
};

struct Tampering {
  const char* what;
  std::vector<std::vector<std::string>> commands;
  const char* board;  // the board once they are done
  const char* report;  // the line of the log
};

TEST_F(TamperedBoardTest, ADamagedRecordIsSetAsideAndFailsNoRequest) {
  // The score of -5 also goes into both sorted sets, so that record and placing agree and only the
  // value is wrong; 9999 goes into the board alone, so only the placing is. 9007199254740992 is
  // one above the limit, and the long name has 15 characters. A lone \x85 is not UTF-8, while
  // \xC2\x85 is valid and encodes the control character U+0085. In the last case the record itself
  // is sound, so Bo stays on the board.
  const Tampering kCases[] = {
      {"the record a string", {{"DEL", kBo}, {"SET", kBo, "Bo"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "hog:record:8999999999999998 set aside in hog:rejected: it is a string, not a hash"},
      {"the record missing", {{"DEL", kBo}}, "Ann,500|Cy,300|Di,200|Ed,100", "set aside in hog:rejected: it is missing"},
      {"a score below 0", {{"HSET", kBo, "score", "-5"}, {"ZADD", "hog:board", "-5", kBoMember}, {"ZADD", kBoSet, "-5", kBoMember}},
       "Ann,500|Cy,300|Di,200|Ed,100", "score -5 is not a whole number from 0 to 9007199254740991"},
      {"a score that is no number", {{"HSET", kBo, "score", "lots"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "score lots is not a whole number"},
      {"a score above the highest", {{"HSET", kBo, "score", "9007199254740992"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "score 9007199254740992 is not a whole number"},
      {"placed by another score", {{"ZADD", "hog:board", "9999", kBoMember}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "it is placed by score 9999, not its 400"},
      {"no name", {{"HDEL", kBo, "name"}}, "Ann,500|Cy,300|Di,200|Ed,100", "it has no name"},
      {"a name too long", {{"HSET", kBo, "name", "ABCDEFGHIJKLMNO"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "name is longer than 14 characters"},
      {"a name that is not UTF-8", {{"HSET", kBo, "name", "Bo\x85"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "name is not UTF-8"},
      {"a tab in the name", {{"HSET", kBo, "name", "Bo\t"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "name holds a control character"},
      {"a C1 control character in the name", {{"HSET", kBo, "name", "Bo\xC2\x85"}}, "Ann,500|Cy,300|Di,200|Ed,100",
       "name holds a control character"},
      {"the player's own set a list", {{"DEL", kBoSet}, {"RPUSH", kBoSet, kBoMember}},
       "Ann,500|Bo,400|Cy,300|Di,200|Ed,100", "hog:player:2 set aside in hog:rejected: it is a list, not a sorted set"},
  };
  for (const Tampering& c : kCases) {
    SCOPED_TRACE(c.what);
    command(data_.redis().port(), {"FLUSHALL"});
    // The server goes before the log is cleared, since its threads write there. FLUSHALL has also
    // emptied hog:rejected, so the count at the end is this case's own.
    server_.reset();
    log_.str("");
    SetUp();
    tamper(c.commands);
    // Every player's requests are answered; Bo plays on.
    EXPECT_EQ(server_->text("f=tr&l=10&gi=1"), c.board);
    const std::string board = c.board;
    // Di's rank is one more than the number of | before that entry: 3 after Ann and Cy, 4 where Bo
    // is still listed.
    const auto di = board.find("Di,");
    EXPECT_EQ(server_->text("f=gr&u=" + u(4) + "&gi=1"), std::to_string(std::ranges::count(board.substr(0, di), '|') + 1));
    // 450 puts Bo between Ann's 500 and Cy's 300, hence rank 2 below, whether the old 400 was set
    // aside or is beaten.
    EXPECT_EQ(server_->text(submit("si", "Bo", 450, 2)), "1");
    EXPECT_EQ(server_->text("f=hs&u=" + u(2) + "&gi=1"), "450");
    EXPECT_EQ(server_->text("f=gr&u=" + u(2) + "&gi=1"), "2");
    EXPECT_EQ(server_->text("f=os&gi=1"), "500");
    server_.reset();  // the log written whole
    EXPECT_NE(log_.str().find(c.report), std::string::npos) << log_.str();
    // One line for all the requests above: a key once set aside is not reported again.
    EXPECT_EQ(std::ranges::count(log_.str(), '\n'), 1) << "reported once\n" << log_.str();
    EXPECT_EQ(command(data_.redis().port(), {"HLEN", "hog:rejected"}), "1");
  }
}

// Redis killed under a server's requests, then started again: the outage is
// two lines of the log, with the count of the requests it failed.
TEST(RedisDamageTest, AnOutageIsReportedAsItStartsAndAsItEnds) {
  ScratchDir dir;
  RedisProcess redis(dir.path() / "redis");
  ASSERT_TRUE(redis.answering());
  ChildServer server(serverOn(redis, dir.path()));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0);
  ASSERT_EQ(post(port, submit("si", "Ann", 500, 1)).text, "1");

  redis.kill();
  int failed = 0;
  // Submissions and board reads take turns, and both have to fail: no read is answered from memory
  // while Redis is away.
  for (int i = 0; i < 40; ++i) failed += post(port, i % 2 ? "f=tr&l=10&gi=1" : submit("si", "Bo", 400, 2)).status != 200;
  EXPECT_EQ(failed, 40);
  // Same port and folder: the append-only file, synced at each write, brings Ann's record back.
  redis.start();
  ASSERT_TRUE(redis.answering());
  Answer answer;
  // The server may need a while to reconnect: up to 200 tries, 20 ms apart. Each one that fails
  // joins the count, as the log's total has to include it.
  for (int i = 0; i < 200 && (answer = post(port, "f=tr&l=10&gi=1")).status != 200; ++i) {
    ++failed;
    std::this_thread::sleep_for(20ms);
  }
  // Ann alone: none of Bo's failed submissions was held back and written later.
  EXPECT_EQ(answer.text, "Ann,500");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(post(port, "f=cr").text, "1");

  server.signal(SIGTERM);
  EXPECT_EQ(server.exitStatus(), 0);
  const std::string log = server.errors();
  auto lines = [&](const std::string& text) {
    std::size_t found = 0;
    // Counts matches, not lines, so `text` has to be something a line holds once.
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(lines("is out of reach"), 1u) << log;
  EXPECT_EQ(lines("is back after"), 1u) << log;
  // The "s; " in front pins the start of the number: with 43 failed, a log that says 143 does not
  // match.
  EXPECT_NE(log.find("s; " + std::to_string(failed) + " requests failed meanwhile"), std::string::npos) << log;
  EXPECT_EQ(std::ranges::count(log, '\n'), 2) << log;
}

}  // namespace
}  // namespace hog::server::test
