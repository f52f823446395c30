// The real server under a crowd that does nothing useful: 10,000 idle
// connections and 1,000 clients sending a header byte a second, from many
// loopback addresses (each under its share of connections). Requests of
// players beside them are answered as if they were alone.
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>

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

}  // namespace
}  // namespace hog::server::test
