// Helpers of the server tests: a scratch folder, a server running in this
// process on a free loopback port, a client that posts forms to it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "server/Protocol.h"
#include "server/Server.h"
#include "server/Store.h"
#include "server/Validation.h"

namespace hog::server::test {

inline constexpr long long kFactor = 7;

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("hog-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Answer {
  int status = 0;
  std::string text;
};

// Posts `body` as a form to the leaderboard endpoint on 127.0.0.1:port.
inline Answer post(int port, const std::string& body,
                   const std::string& contentType = "application/x-www-form-urlencoded") {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(5);
  auto result = client.Post(std::string(kEndpoint) + "?", body, contentType.c_str());
  if (!result) return {-1, httplib::to_string(result.error())};
  return {result->status, result->body};
}

inline Answer get(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5);
  auto result = client.Get(path.c_str());
  if (!result) return {-1, httplib::to_string(result.error())};
  return {result->status, result->body};
}

// The wire form of player `player`'s id.
inline std::string u(long long player) { return std::to_string(player * kFactor); }

inline std::string submit(const std::string& mode, const std::string& name, long long score, long long player) {
  return "f=" + mode + "&n=" + name + "&s=" + std::to_string(score) + "&u=" + u(player) + "&gi=1";
}

// Store, protocol and HTTP server in this process, on a free port.
class LiveServer {
 public:
  explicit LiveServer(const std::filesystem::path& dir, std::filesystem::path promo = {}, std::filesystem::path web = {})
      : store_(dir / "leaderboard.sqlite3"),
        protocol_(store_, {kFactor, 10}),
        server_(protocol_, std::move(promo), std::move(web), 16),
        port_(server_.bind("127.0.0.1", 0)) {
    serving_ = std::thread([this] { server_.run(); });
    for (int i = 0; i < 5000 && !server_.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LiveServer() {
    server_.stop();
    serving_.join();
  }
  int port() const { return port_; }
  Store& store() { return store_; }
  Answer post(const std::string& body) { return test::post(port_, body); }

 private:
  Store store_;
  Protocol protocol_;
  LeaderboardServer server_;
  int port_;
  std::thread serving_;
};

// A test with a fresh server on an empty board.
class ServerTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  LiveServer server_{dir_.path()};
  Answer post(const std::string& body) { return server_.post(body); }
  std::string text(const std::string& body) {
    Answer answer = post(body);
    EXPECT_EQ(answer.status, 200) << body << " -> " << answer.text;
    return answer.text;
  }
};

}  // namespace hog::server::test
