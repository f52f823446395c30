// The real server under crowds: one that does nothing useful (10,000 idle
// connections and 1,000 clients sending a header byte a second, from many
// loopback addresses, each under its share of connections), beside which
// players are answered as if they were alone; and thousands of players
// behind one address, none of whom is refused.
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "ChildServer.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kIdle = 10'000;
constexpr int kSlow = 1'000;
constexpr int kPerAddress = 200;  // below the server's share of 256
constexpr int kRequests = 1'000;

// Raises this process's limit of open files (the server, a child, inherits
// it) to at least `wanted`; false when it can't.
bool allowOpenFiles(rlim_t wanted) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_max < wanted) files.rlim_max = wanted;  // only a privileged process may
  files.rlim_cur = files.rlim_max;
  return setrlimit(RLIMIT_NOFILE, &files) == 0 || (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur >= wanted);
}

// A connection from 127.0.X.Y that only connects (and sends when told).
int connectFrom(int port, int index, int network) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  std::string from = "127.0." + std::to_string(network) + "." + std::to_string(1 + index / kPerAddress);
  inet_pton(AF_INET, from.c_str(), &address.sin_addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // in progress
  return fd;
}

TEST(CrowdTest, IdleAndSlowClientsLeaveOthersAnsweredQuickly) {
  if (!allowOpenFiles(kIdle + kSlow + 1000)) GTEST_SKIP() << "the limit of open files is below " << kIdle + kSlow;
  ScratchDir dir;
  ChildServer server({"--port", "0", "--data-dir", (dir.path() / "data").string()});
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0);
  ASSERT_EQ(post(port, submit("si", "Ann", 300, 1)).status, 200);

  std::vector<int> idle, slow;
  for (int i = 0; i < kIdle; ++i) idle.push_back(connectFrom(port, i, 1));
  for (int i = 0; i < kSlow; ++i) slow.push_back(connectFrom(port, i, 2));
  ASSERT_EQ(std::ranges::count(idle, -1) + std::ranges::count(slow, -1), 0);

  // The slow clients: each sends the next byte of a request header once a
  // second, a hundredth of them every 10 ms.
  const std::string header = "POST " + std::string(wire::kEndpoint) + "? HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " +
                             std::string(200, 's');
  std::atomic<bool> done = false;
  std::thread dripping([&] {
    for (std::size_t tick = 0; !done; ++tick) {
      for (std::size_t i = tick % 100; i < slow.size(); i += 100) {
        char byte = header[(tick / 100) % header.size()];
        send(slow[i], &byte, 1, MSG_NOSIGNAL);
      }
      std::this_thread::sleep_for(10ms);
    }
  });
  // Every connection taken off the queue (a request queued behind the crowd
  // would wait for its connection's retry), the first bytes dripping.
  std::this_thread::sleep_for(2s);

  std::vector<double> milliseconds;
  int answered = 0;
  auto end = Clock::now() + 6s;  // within the server's header deadline for the crowd
  for (int i = 0; i < kRequests && Clock::now() < end; ++i) {
    auto start = Clock::now();
    Answer answer = post(port, "f=gr&u=" + u(1) + "&gi=1");
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    answered += answer.status == 200 && answer.text == "1";
  }
  done = true;
  dripping.join();

  // The crowd is still held: the server closed none of it early.
  int stillOpen = 0;
  for (int fd : idle) {
    char byte;
    stillOpen += recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
  }
  for (int fd : idle) close(fd);
  for (int fd : slow) close(fd);

  ASSERT_GE(milliseconds.size(), 200u) << "too few requests in the time";
  EXPECT_EQ(answered, static_cast<int>(milliseconds.size()));
  std::ranges::sort(milliseconds);
  double p99 = milliseconds[milliseconds.size() * 99 / 100];
  EXPECT_LT(p99, 10.0) << "p50 " << milliseconds[milliseconds.size() / 2] << " ms, max " << milliseconds.back()
                       << " ms over " << milliseconds.size() << " requests";
  EXPECT_EQ(stillOpen, kIdle);
}

// Players behind one address, as behind a carrier's NAT: 2,000 of them
// arrive over 20 s (three times the pace of 2,000 players each at a level
// map once a minute), each on a connection of its own that it keeps open as
// the game's HTTP client does, and each asks what the level map asks (the
// lowest score of the board, a submission, the board, its rank). The
// server's default limits refuse none of them.
TEST(CrowdTest, TwoThousandPlayersBehindOneAddressAreNeverRefused) {
  constexpr int kPlayers = 2'000;
  constexpr auto kArrivals = 20s;
  constexpr int kThreads = 40;
  if (!allowOpenFiles(kPlayers + 1000)) GTEST_SKIP() << "the limit of open files is below " << kPlayers;
  ScratchDir dir;
  ChildServer server({"--port", "0", "--data-dir", (dir.path() / "data").string()});
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0);

  auto request = [](const std::string& body) {
    return "POST " + std::string(wire::kEndpoint) + "? HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  std::atomic<int> answered = 0, refused = 0;
  std::mutex mutex;
  std::map<int, int> statuses;  // of the replies that were not 200
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<std::unique_ptr<RawClient>> kept;  // open till the end, as the game's client keeps them
      for (int player = t; player < kPlayers; player += kThreads) {
        std::this_thread::sleep_until(start + kArrivals * player / kPlayers);
        auto client = std::make_unique<RawClient>(port);
        const std::string visit[] = {"f=ls&gi=1", submit("si", "P" + std::to_string(player), 100 + player, player + 1),
                                     "f=tr&l=10&gi=1", "f=gr&u=" + u(player + 1) + "&gi=1"};
        for (const std::string& body : visit) {
          int status = client->send(request(body)) ? statusOf(client->readReply()) : -1;
          if (status == 200) {
            ++answered;
            continue;
          }
          ++refused;
          std::lock_guard lock(mutex);
          ++statuses[status];
        }
        kept.push_back(std::move(client));
      }
    });
  for (auto& thread : threads) thread.join();

  std::string seen;
  for (auto [status, count] : statuses) seen += " " + std::to_string(count) + " x " + std::to_string(status);
  EXPECT_EQ(refused, 0) << "not answered 200:" << seen;
  EXPECT_EQ(answered, 4 * kPlayers);
  EXPECT_EQ(post(port, "f=cr").text, std::to_string(kPlayers));
}

}  // namespace
}  // namespace hog::server::test
