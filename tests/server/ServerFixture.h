// Helpers of the server tests: a scratch folder, a server running in this
// process on a free loopback port, a client that posts forms to it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "server/Protocol.h"
#include "server/Server.h"
#include "server/SqliteStore.h"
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
  auto result = client.Post(std::string(wire::kEndpoint) + "?", body, contentType.c_str());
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

// A TCP connection of our own to 127.0.0.1:port, from another loopback
// address when `from` is given, for what an HTTP client library won't send.
class RawClient {
 public:
  explicit RawClient(int port, const char* from = nullptr) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (from) {
      inet_pton(AF_INET, from, &address.sin_addr);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close();
        return;
      }
    }
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
  }
  ~RawClient() { close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool send(std::string_view bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  void shutdownWrite() { shutdown(fd_, SHUT_WR); }
  // What the server sends until it closes the connection or `timeout` passes.
  std::string readAll(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::string got;
    readUntil(timeout, [](const std::string&) { return false; }, got);
    return got;
  }
  // The first whole reply (header and Content-Length body, none when
  // `headerOnly`, as for HEAD), within `timeout`.
  std::string readReply(std::chrono::milliseconds timeout = std::chrono::seconds(5), bool headerOnly = false) {
    std::string got;
    readUntil(timeout, [headerOnly](const std::string& text) {
      auto end = text.find("\r\n\r\n");
      if (end == std::string::npos) return false;
      auto length = text.find("Content-Length: ");
      std::size_t body = length < end && !headerOnly ? std::stoul(text.substr(length + 16)) : 0;
      return text.size() >= end + 4 + body;
    }, got);
    return got;
  }
  // How many bytes came until the connection ended, and the error that
  // ended it (0 for a close, ETIMEDOUT when `timeout` passed first).
  std::pair<std::size_t, int> readToEnd(std::chrono::milliseconds timeout) {
    std::size_t bytes = 0;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[65536];
    while (fd_ >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {bytes, ETIMEDOUT};
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return {bytes, n == 0 ? 0 : errno};
      bytes += static_cast<std::size_t>(n);
    }
    return {bytes, EBADF};
  }
  // Whether the server closed the connection within `timeout`.
  bool closedWithin(std::chrono::milliseconds timeout) { return readUntil(timeout, [](const std::string&) { return false; }); }

 private:
  // Reads into `got` until `done(got)`, the end of the stream (true) or the timeout.
  template <class Done>
  bool readUntil(std::chrono::milliseconds timeout, Done done, std::string& got) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fd_ >= 0 && !done(got)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
  }
  template <class Done>
  bool readUntil(std::chrono::milliseconds timeout, Done done) {
    std::string ignored;
    return readUntil(timeout, done, ignored);
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The status of a raw reply ("HTTP/1.1 413 ..."), or -1.
inline int statusOf(const std::string& reply) {
  return reply.starts_with("HTTP/1.") && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : -1;
}

// Store, protocol and HTTP server in this process, on a free port.
class LiveServer {
 public:
  // On an SQLite file in `dir`.
  explicit LiveServer(const std::filesystem::path& dir, std::filesystem::path promo = {}, std::filesystem::path web = {},
                      SubmissionLimits limits = {}, HttpLimits http = {})
      : LiveServer(std::make_unique<SqliteStore>(dir / "leaderboard.sqlite3", std::cerr), std::move(promo),
                   std::move(web), limits, http) {}
  LiveServer(std::unique_ptr<Store> store, std::filesystem::path promo = {}, std::filesystem::path web = {},
             SubmissionLimits limits = {}, HttpLimits http = {})
      : store_(std::move(store)),
        protocol_(*store_, {kFactor, 10}, limits),
        routes_(protocol_, std::move(promo), std::move(web)),
        server_(routes_, http, 2, 16),
        port_(server_.bind("127.0.0.1", 0)) {
    serving_ = std::thread([this] { server_.run(); });
    for (int i = 0; i < 5000 && !server_.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LiveServer() {
    server_.stop();
    serving_.join();
  }
  int port() const { return port_; }
  Store& store() { return *store_; }
  Answer post(const std::string& body) { return test::post(port_, body); }
  // The text of a reply that must be 200.
  std::string text(const std::string& body) {
    Answer answer = post(body);
    EXPECT_EQ(answer.status, 200) << body << " -> " << answer.text;
    return answer.text;
  }

 private:
  std::unique_ptr<Store> store_;
  Protocol protocol_;
  Routes routes_;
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
  std::string text(const std::string& body) { return server_.text(body); }
};

}  // namespace hog::server::test
