// redis-server as a child process of the test, on a free port of 127.0.0.1,
// keeping its data in an append-only file in a folder of the test's.
#pragma once

#include <hiredis/hiredis.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "tests/harness/ChildProcess.h"

namespace hog::server::test {

// A port of 127.0.0.1 that was free a moment ago.
inline int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t size = sizeof address;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

class RedisProcess {
 public:
  // `fsync` is Redis's appendfsync: "always" syncs every write before
  // answering it.
  explicit RedisProcess(std::filesystem::path dir, std::string fsync = "always")
      : dir_(std::move(dir)), fsync_(std::move(fsync)) {
    std::filesystem::create_directories(dir_);
    for (int attempt = 0; attempt < 5 && !answering(); ++attempt) {
      port_ = freePort();
      start();
    }
  }

  int port() const { return port_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  bool answering() const { return process_ && ping(); }

  // SIGKILL: no time to save anything beyond what it already has.
  void kill() { process_.reset(); }

  // Starts it (again) on its port and folder; waits until it answers, at
  // most 10 s.
  void start() {
    process_.emplace("redis-server", std::vector<std::string>{
                                         "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_.string(),
                                         "--appendonly", "yes", "--appendfsync", fsync_, "--save", "", "--daemonize",
                                         "no", "--logfile", "redis.log"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ping() && std::chrono::steady_clock::now() < deadline) {
      if (!process_->running()) {  // gone: the port was taken, say
        process_.reset();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  bool ping() const {
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeval{0, 200'000});
    bool pong = false;
    if (context && !context->err) {
      auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
      pong = reply && reply->type == REDIS_REPLY_STATUS && std::string(reply->str) == "PONG";
      if (reply) freeReplyObject(reply);
    }
    if (context) redisFree(context);
    return pong;
  }

  std::filesystem::path dir_;
  std::string fsync_;
  int port_ = -1;
  std::optional<hog::test::ChildProcess> process_;
};

}  // namespace hog::server::test
