// hog-server reading from Redis replicas: the reads spread over them, the
// writes on the primary, and a player's own reads right after a
// submission see it; a replica gone leaves reads to the others; and under
// load, with Sentinels, a kill of the primary loses no acknowledged
// submission once the store follows the Sentinels to the new primary.
#include <signal.h>

#include "ChildServer.h"
#include "RedisReplication.h"
#include "SubmissionLoad.h"
#include "server/RedisStore.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> serverArgs(const std::string& store, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--port", "0", "--store", store, "--io-threads", "4", "--player-rate", "0",
                                "--address-rate", "0"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Calls of the read scripts (EVALSHA and EVAL) a Redis has answered.
long long scriptCalls(const RedisProcess& redis) {
  std::string stats = redisCommand(redis.port(), {"INFO", "commandstats"});
  long long calls = 0;
  for (const char* command : {"cmdstat_evalsha:calls=", "cmdstat_eval:calls="})
    if (auto at = stats.find(command); at != std::string::npos) calls += std::stoll(stats.substr(at + std::strlen(command)));
  return calls;
}

class ReplicaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto* redis : {&primary_, &first_, &second_}) ASSERT_TRUE(redis->answering());
    ASSERT_TRUE(replicate(first_, primary_));
    ASSERT_TRUE(replicate(second_, primary_));
  }
  ScratchDir dir_;
  RedisProcess primary_{dir_.path() / "primary"}, first_{dir_.path() / "first"}, second_{dir_.path() / "second"};
};

TEST_F(ReplicaTest, ReadsSpreadOverTheReplicasAndSeeTheirOwnWrites) {
  ChildServer server(serverArgs(primary_.url(), {"--replica", first_.url(), "--replica", second_.url()}));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  const long long before[] = {scriptCalls(first_), scriptCalls(second_)};
  // Each player's rank and the board read right after the submission,
  // on new connections (so on any of the server's loops).
  for (long long player = 1; player <= 40; ++player) {
    ASSERT_EQ(post(port, submit("si", "P" + std::to_string(player), 1000 + player, player)).text, "1");
    EXPECT_EQ(post(port, "f=gr&u=" + u(player) + "&gi=1").text, "1") << player;
    EXPECT_TRUE(post(port, "f=tr&l=1&gi=1").text.starts_with("P" + std::to_string(player) + ",")) << player;
    EXPECT_EQ(post(port, "f=cr").text, std::to_string(player));
  }
  EXPECT_GT(scriptCalls(first_), before[0] + 10) << "reads go to each replica";
  EXPECT_GT(scriptCalls(second_), before[1] + 10) << "reads go to each replica";
  EXPECT_EQ(redisCommand(first_.port(), {"ZCARD", "hog:board"}), "40") << "the writes reach the replicas";
}

TEST_F(ReplicaTest, ReplicaGoneLeavesItsReadsToThePrimary) {
  ChildServer server(serverArgs(primary_.url(), {"--replica", first_.url(), "--replica", second_.url(),
                                                 "--redis-wait-replicas", "1"}));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  ASSERT_EQ(post(port, submit("si", "Ann", 500, 1)).text, "1");
  // One replica's confirmation was asked for, and it may have been the
  // second's: the first is to hold the record too before the second goes.
  ASSERT_TRUE(within(5s, [&] { return redisCommand(first_.port(), {"ZCARD", "hog:board"}) == "1"; }));
  second_.kill();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(post(port, "f=gr&u=" + u(1) + "&gi=1").text, "1") << i;
    EXPECT_EQ(post(port, "f=tr&l=10&gi=1").status, 200) << i;
  }
  EXPECT_EQ(post(port, submit("si", "Bo", 600, 2)).text, "1") << "one replica still takes the writes";
  first_.kill();
  EXPECT_EQ(post(port, submit("si", "Cy", 700, 3)).status, 503) << "no replica takes it: not acknowledged";
  EXPECT_EQ(post(port, "f=gr&u=" + u(2) + "&gi=1").text, "2") << "the primary answers the reads";
}

// /metrics lists each replica the primary has, with how far behind it is:
// none once caught up with the primary's offset, a paused one by what it
// has yet to take, and a stopped one not at all.
TEST_F(ReplicaTest, MetricsShowEachReplicasLag) {
  ChildServer server(serverArgs(primary_.url(), {"--replica", first_.url(), "--replica", second_.url(),
                                                 "--redis-wait-replicas", "1", "--admin-address", "127.0.0.1:0"}));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  const int admin = operationsPort(server);
  ASSERT_GT(admin, 0);
  for (long long player = 1; player <= 10; ++player)
    ASSERT_EQ(post(port, submit("si", "P" + std::to_string(player), 100 + player, player)).text, "1");
  auto lag = [&](const char* unit, const RedisProcess& replica) {
    return sample(get(admin, "/metrics").text, std::string("hog_store_replica_lag_") + unit + "{replica=\"127.0.0.1:" +
                                                   std::to_string(replica.port()) + "\"}");
  };
  EXPECT_TRUE(within(5s, [&] { return lag("bytes", first_) == 0 && lag("bytes", second_) == 0; }))
      << get(admin, "/metrics").text;
  for (const auto* replica : {&first_, &second_}) {
    EXPECT_GE(lag("seconds", *replica), 0);
    EXPECT_LE(lag("seconds", *replica), 2);
  }

  // A replica that takes nothing more for a while (the primary's link to
  // it still up) falls behind by the writes since.
  const std::string info = redisCommand(second_.port(), {"INFO", "server"});
  const pid_t paused = std::stoi(info.substr(info.find("process_id:") + 11));
  ASSERT_EQ(::kill(paused, SIGSTOP), 0);
  for (long long player = 11; player <= 30; ++player)
    ASSERT_EQ(post(port, submit("si", "P" + std::to_string(player), 100 + player, player)).text, "1");
  EXPECT_TRUE(within(3s, [&] { return lag("bytes", second_) > 0 && lag("seconds", second_) >= 1; }))
      << get(admin, "/metrics").text;
  EXPECT_TRUE(within(3s, [&] { return lag("bytes", first_) == 0; })) << "the other one keeps up";
  ::kill(paused, SIGCONT);
  EXPECT_TRUE(within(5s, [&] { return lag("bytes", second_) == 0; })) << "caught up again";

  second_.kill();
  EXPECT_TRUE(within(5s, [&] { return lag("bytes", second_) < 0 && lag("seconds", second_) < 0; }))
      << get(admin, "/metrics").text;
  EXPECT_GE(lag("bytes", first_), 0) << "still listed: " << get(admin, "/metrics").text;
}

TEST(SentinelTest, PrimaryKilledUnderLoadLosesNoAcknowledgedSubmission) {
  ScratchDir dir;
  RedisProcess primary(dir.path() / "primary"), first(dir.path() / "first"), second(dir.path() / "second");
  for (auto* redis : {&primary, &first, &second}) ASSERT_TRUE(redis->answering());
  ASSERT_TRUE(replicate(first, primary));
  ASSERT_TRUE(replicate(second, primary));
  std::vector<std::unique_ptr<SentinelProcess>> sentinels;
  std::string where = "redis-sentinel://";
  for (int s = 0; s < 3; ++s) {
    sentinels.push_back(std::make_unique<SentinelProcess>(dir.path() / ("sentinel" + std::to_string(s)), primary.port()));
    ASSERT_TRUE(sentinels.back()->answering());
    where += (s ? "," : "") + std::string("127.0.0.1:") + std::to_string(sentinels.back()->port());
  }
  where += "/hog";
  // Each Sentinel knows both replicas and the other two Sentinels.
  ASSERT_TRUE(within(20s, [&] {
    return std::ranges::all_of(sentinels, [](auto& s) { return s->known("replicas") == 2 && s->known("sentinels") == 2; });
  }));

  ChildServer server(serverArgs(where));
  const int port = server.waitUntilListening();
  ASSERT_GT(port, 0) << server.errors();
  std::vector<std::atomic<int>> ports(6);
  for (auto& p : ports) p = port;
  Load load(ports);
  std::this_thread::sleep_for(700ms);
  const int oldPrimary = primary.port();
  primary.kill();
  ASSERT_TRUE(within(20s, [&] {
    int now = sentinels[0]->primaryPort();
    return now > 0 && now != oldPrimary;
  })) << "no failover";
  const std::size_t atFailover = load.acknowledgedSoFar();
  // The server follows: submissions are acknowledged again.
  ASSERT_TRUE(within(10s, [&] { return load.acknowledgedSoFar() > atFailover + 50; })) << server.errors();
  load.stop();
  server.signal(SIGTERM);
  EXPECT_EQ(server.exitStatus(), 0);

  EXPECT_GT(load.refused(), 0u) << "the kill fell outside the load";
  const int newPrimary = sentinels[0]->primaryPort();
  RedisStore store(RedisAddress{"127.0.0.1", newPrimary, 0}, std::cerr);
  expectAllKept(store, load);
}

}  // namespace
}  // namespace hog::server::test
