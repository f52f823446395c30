// redis-server as a child process of the test, on a free port of 127.0.0.1,
// keeping its data in an append-only file in a folder of the test's.
#pragma once

#include <hiredis/hiredis.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "tests/harness/ChildProcess.h"

namespace hog::server::test {

// A port of 127.0.0.1 that was free a moment ago, below the range the
// system hands out on its own (to bind(0), to outgoing connections), so
// that only another test's pick can take it while Redis is down for a
// restart. -1 when none of a few tries is free.
inline int freePort() {
  int lowest = 32768;  // the range's usual start
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> lowest;
  const int first = 10'000;
  if (lowest <= first + 1) return -1;
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(first, lowest - 1);
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int port = pick(random);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
  return -1;
}

class RedisProcess {
 public:
  // `fsync` is Redis's appendfsync: "always" syncs every write before
  // answering it. `settings` go on its command line after its own
  // ("--appendonly", "no", say).
  explicit RedisProcess(std::filesystem::path dir, std::string fsync = "always", std::vector<std::string> settings = {})
      : dir_(std::move(dir)), fsync_(std::move(fsync)), settings_(std::move(settings)) {
    std::filesystem::create_directories(dir_);
    for (int attempt = 0; attempt < 5 && !answering(); ++attempt) {
      port_ = freePort();
      start();
    }
  }

  int port() const { return port_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // Our own Redis answers on the port (not another test's that took it).
  bool answering() const { return process_ && ping(); }

  // SIGKILL: no time to save anything beyond what it already has.
  void kill() { process_.reset(); }

  // Starts it (again) on its port and folder, with `more` settings; waits
  // until it answers with its data loaded (or, `loaded` false, at all: while
  // it still loads), at most 10 s, or until it has exited (the port was
  // taken, say).
  void start(bool loaded = true, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_.string(),
                                  "--appendonly", "yes", "--appendfsync", fsync_, "--save", "", "--daemonize",
                                  "no", "--logfile", "redis.log"};
    args.insert(args.end(), settings_.begin(), settings_.end());
    args.insert(args.end(), more.begin(), more.end());
    process_.emplace("redis-server", args);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ping(loaded) && std::chrono::steady_clock::now() < deadline) {
      if (!process_->running()) {
        process_.reset();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  // PONG (its data loaded; or, `loaded` false, that it is loading) from the
  // Redis we started: the process id it gives is the child's. Never waits
  // for long, whatever listens.
  bool ping(bool loaded = true) const {
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeval{0, 200'000});
    bool ours = false;
    if (context && !context->err && redisSetTimeout(context, timeval{2, 0}) == REDIS_OK) {
      const std::string pid = "\r\nprocess_id:" + std::to_string(process_->pid()) + "\r\n";
      const std::string pong = reply(context, "PING");
      ours = (pong == "PONG" || (!loaded && pong.starts_with("LOADING"))) &&
             reply(context, "INFO server").find(pid) != std::string::npos;
    }
    if (context) redisFree(context);
    return ours;
  }
  static std::string reply(redisContext* context, const char* command) {
    auto* r = static_cast<redisReply*>(redisCommand(context, command));
    const bool text = r && (r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_ERROR);
    std::string got = text ? std::string(r->str, r->len) : "";
    if (r) freeReplyObject(r);
    return got;
  }

  std::filesystem::path dir_;
  std::string fsync_;
  std::vector<std::string> settings_;
  int port_ = -1;
  std::optional<hog::test::ChildProcess> process_;
};

}  // namespace hog::server::test
