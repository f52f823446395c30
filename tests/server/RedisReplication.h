// Redis replication for the tests: replicas of a RedisProcess, Sentinels
// watching it (redis-server in Sentinel mode), and a command sent to any of
// them on 127.0.0.1, each wait bounded.
#pragma once

#include <hiredis/hiredis.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RedisProcess.h"

namespace hog::server::test {

// The reply to `args` from 127.0.0.1:port as text: a status or string as
// itself, an integer in decimal, an array as its elements' texts each
// followed by "\n"; empty on no reply or an error.
inline std::string redisCommand(int port, const std::vector<std::string>& args) {
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeval{0, 300'000});
  std::string text;
  if (context && !context->err && redisSetTimeout(context, timeval{2, 0}) == REDIS_OK) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
      pointers.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(args.size()), pointers.data(), lengths.data()));
    std::function<std::string(const redisReply*)> textOf = [&](const redisReply* r) -> std::string {
      if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
      if (r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_STRING) return std::string(r->str, r->len);
      std::string all;
      for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) all += textOf(r->element[i]) + "\n";
      return all;
    };
    if (reply && reply->type != REDIS_REPLY_ERROR) text = textOf(reply);
    if (reply) freeReplyObject(reply);
  }
  if (context) redisFree(context);
  return text;
}

// Waits until `done()`, at most `limit`; whether it came.
inline bool within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Makes `replica` a replica of `primary` and waits (at most 10 s) until it
// has the primary's data.
inline bool replicate(const RedisProcess& replica, const RedisProcess& primary) {
  // The primary sends its data at once, not after 5 s of waiting for more replicas.
  redisCommand(primary.port(), {"CONFIG", "SET", "repl-diskless-sync-delay", "0"});
  redisCommand(replica.port(), {"REPLICAOF", "127.0.0.1", std::to_string(primary.port())});
  return within(std::chrono::seconds(10), [&] {
    return redisCommand(replica.port(), {"INFO", "replication"}).find("master_link_status:up") != std::string::npos;
  });
}

// redis-server in Sentinel mode on a free port, watching the primary it is
// told of under the name "hog", with a failover half a second after the
// primary stops answering.
class SentinelProcess {
 public:
  SentinelProcess(const std::filesystem::path& dir, int primaryPort) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    for (int attempt = 0; attempt < 5 && !answering(); ++attempt) {
      port_ = freePort();
      std::ofstream(dir_ / "sentinel.conf") << "port " << port_ << "\nbind 127.0.0.1\ndaemonize no\n"
                                            << "dir " << dir_.string() << "\nlogfile sentinel.log\n"
                                            << "sentinel monitor hog 127.0.0.1 " << primaryPort << " 2\n"
                                            << "sentinel down-after-milliseconds hog 500\n"
                                            << "sentinel failover-timeout hog 5000\n";
      process_.emplace("redis-server", std::vector<std::string>{(dir_ / "sentinel.conf").string(), "--sentinel"});
      within(std::chrono::seconds(5), [&] { return answering() || !process_->running(); });
    }
  }
  int port() const { return port_; }
  bool answering() const { return process_ && redisCommand(port_, {"PING"}) == "PONG"; }
  // The port of the primary it names now, or -1.
  int primaryPort() const {
    std::string reply = redisCommand(port_, {"SENTINEL", "get-master-addr-by-name", "hog"});
    auto newline = reply.find('\n');
    return newline == std::string::npos ? -1 : std::stoi(reply.substr(newline + 1));
  }
  // How many replicas and other Sentinels of "hog" it knows.
  std::size_t known(const char* what) const {
    std::string reply = redisCommand(port_, {"SENTINEL", what, "hog"});
    std::size_t count = 0;
    for (std::size_t at = 0; (at = reply.find("\nname\n", at)) != std::string::npos; ++at) ++count;
    return count + reply.starts_with("name\n");
  }

 private:
  std::filesystem::path dir_;
  int port_ = -1;
  std::optional<hog::test::ChildProcess> process_;
};

}  // namespace hog::server::test
