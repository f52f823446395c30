// hog-server processes on one Redis: what one takes the other ranks, and
// each stops cleanly; and
// under load, neither a kill -9 of Redis (appendfsync always) nor of a
// server loses a submission it acknowledged. The SQLite store under the
// same kill, for comparison.
#include <signal.h>

#include "ChildServer.h"
#include "StoreKinds.h"
#include "SubmissionLoad.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

// hog-server on `store`, with an SQLite file (if that is the store) in `dataDir`.
std::vector<std::string> serverArgs(const std::string& store, const std::filesystem::path& dataDir) {
  // No limits of a client: the load below is one address sending thousands a second.
  return {"--port", "0", "--store", store, "--data-dir", dataDir.string(), "--player-rate", "0", "--address-rate", "0",
          "--request-rate", "0"};
}

TEST(ScaleOutTest, TwoServersOnOneRedisGiveTheSameAnswers) {
  ScratchDir dir;
  RedisProcess redis(dir.path() / "redis");
  ASSERT_TRUE(redis.answering());
  ChildServer first(serverArgs(redis.url(), dir.path())), second(serverArgs(redis.url(), dir.path()));
  int a = first.waitUntilListening(), b = second.waitUntilListening();
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);

  EXPECT_EQ(post(a, submit("si", "Ann", 300, 1)).status, 200);
  EXPECT_EQ(post(b, "f=gr&u=" + u(1) + "&gi=1").text, "1");
  EXPECT_EQ(post(b, submit("si", "Bo", 300, 2)).status, 200);  // ties with Ann, came later
  EXPECT_EQ(post(a, submit("si", "Cy", 500, 3)).status, 200);
  for (int port : {a, b}) {
    EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Cy,500|Ann,300|Bo,300") << port;
    EXPECT_EQ(post(port, "f=gr&u=" + u(2) + "&gi=1").text, "3") << port;
  }

  // Many submissions through both at once: each server sees all of them.
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&, c] {
      for (int i = 0; i < 25; ++i) post(c % 2 ? a : b, submit("si", "P", 1000 + c * 25 + i, 100 + c));
    });
  for (auto& client : clients) client.join();
  for (int port : {a, b}) {
    EXPECT_EQ(post(port, "f=cr").text, "11") << port;
    EXPECT_EQ(post(port, "f=os&gi=1").text, "1199") << port;
  }
  // Each keeps a connection to Redis on every one of its event loops, which
  // doesn't hold it back from a clean stop.
  for (ChildServer* server : {&first, &second}) {
    server->signal(SIGTERM);
    EXPECT_EQ(server->exitStatus(), 0);
  }
}

enum class Victim { redis, server };

struct KillCase {
  const char* name;
  StoreKind store;
  Victim victim;
};

class KillUnderLoadTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillUnderLoadTest, LosesNoAcknowledgedSubmission) {
  const KillCase& c = GetParam();
  StoreData data(c.store);
  const std::string store = c.store == StoreKind::redis ? data.redis().url() : "sqlite";
  // SQLite: one server on its file. Redis: two servers, clients split between them.
  const int servers = c.store == StoreKind::redis ? 2 : 1;
  std::vector<std::unique_ptr<ChildServer>> running;
  auto startServer = [&] {
    running.push_back(std::make_unique<ChildServer>(serverArgs(store, data.dir())));
    return running.back()->waitUntilListening();
  };
  std::vector<int> ports;
  for (int s = 0; s < servers; ++s) ports.push_back(startServer());
  for (int port : ports) ASSERT_GT(port, 0);
  std::vector<std::atomic<int>> clientPorts(8);
  for (std::size_t i = 0; i < clientPorts.size(); ++i) clientPorts[i] = ports[i % ports.size()];

  Load load(clientPorts);
  std::this_thread::sleep_for(700ms);
  if (c.victim == Victim::redis) {
    data.redis().kill();
    std::this_thread::sleep_for(300ms);  // the servers answer 500 meanwhile
    data.redis().start();
    ASSERT_TRUE(data.redis().answering());
  } else {
    running.front()->signal(SIGKILL);
    // Its port is free once it is gone, for any program to take (another
    // test's server would acknowledge what never reaches this store): its
    // clients send where nothing listens until the new server is up.
    constexpr int kNowhere = 0;
    for (auto& port : clientPorts)
      if (port == ports.front()) port = kNowhere;
    running.front()->exitStatus();
    int restarted = startServer();
    ASSERT_GT(restarted, 0);
    for (auto& port : clientPorts)
      if (port == kNowhere) port = restarted;
  }
  std::this_thread::sleep_for(700ms);
  load.stop();
  for (auto& port : clientPorts)  // every server answers again
    EXPECT_EQ(post(port, submit("mi", "After", 5, 9'000'000)).status, 200) << port;
  for (auto& server : running) server->signal(SIGKILL);  // no clean stop either
  for (auto& server : running) server->exitStatus();

  EXPECT_GT(load.refused(), 0u) << "the kill fell outside the load";
  expectAllKept(*data.open(), load);
}

INSTANTIATE_TEST_SUITE_P(Stores, KillUnderLoadTest,
                         ::testing::Values(KillCase{"RedisKilled", StoreKind::redis, Victim::redis},
                                           KillCase{"ServerOnRedisKilled", StoreKind::redis, Victim::server},
                                           KillCase{"ServerOnSqliteKilled", StoreKind::sqlite, Victim::server}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hog::server::test
