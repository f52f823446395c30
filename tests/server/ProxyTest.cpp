// The real server behind proxies of its operator's: from a trusted peer the
// client is the one X-Forwarded-For or the PROXY header names, and the
// limits of an address count that client; from anyone else both are
// ignored. 127.0.0.2 plays the proxy, 127.0.0.3 a client that reaches the
// server directly.
#include <fstream>

#include "ChildServer.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

std::string request(const std::string& body, const std::string& extraHeaders = "") {
  return "POST " + std::string(wire::kEndpoint) + "? HTTP/1.1\r\nHost: a\r\nConnection: close\r\n" + extraHeaders +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The reply to `bytes` sent from `from`; empty when the server closed
// without one.
std::string exchange(int port, const char* from, const std::string& bytes) {
  RawClient client(port, from);
  if (!client.send(bytes)) return "";
  return client.readAll(3s);
}

// The "client" of each line of the access log, once it has `count` lines
// (at most 5 s for the log's writer).
std::vector<std::string> loggedClients(const std::filesystem::path& log, std::size_t count) {
  std::vector<std::string> clients;
  for (int i = 0; i < 100; ++i) {
    clients.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      auto at = line.find("\"client\":\"");
      clients.push_back(at == std::string::npos ? "" : line.substr(at + 10, line.find('"', at + 10) - at - 10));
    }
    if (clients.size() >= count) break;
    std::this_thread::sleep_for(50ms);
  }
  return clients;
}

class ProxyTest : public ::testing::Test {
 protected:
  // A server trusting 127.0.0.2 (and an IPv6 network), taking an address's
  // submissions two at once and then one a second, its connections two at
  // once.
  int start(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--port", "0", "--data-dir", (dir_.path() / "data").string(), "--access-log",
                                     log_.string(), "--trusted-proxy", "127.0.0.2", "--trusted-proxy", "2001:db8::/32",
                                     "--address-burst", "2", "--address-rate", "1",
                                     "--max-connections-per-address", "2"};
    args.insert(args.end(), more.begin(), more.end());
    server_.emplace(args);
    return server_->waitUntilListening();
  }
  ScratchDir dir_;
  std::filesystem::path log_ = dir_.path() / "access.log";
  std::optional<ChildServer> server_;
};

TEST_F(ProxyTest, ForwardedForNamesTheClientOfATrustedProxyOnly) {
  int port = start();
  ASSERT_GT(port, 0);
  const std::string forwarded = "X-Forwarded-For: 6.6.6.6, 198.51.100.1\r\n";
  struct Case {
    const char* what;
    const char* from;
    std::string bytes;
    int status;
    const char* client;  // in the access log
  };
  const Case cases[] = {
      {"through the proxy", "127.0.0.2", request(submit("mi", "A", 1, 1), forwarded), 200, "198.51.100.1"},
      {"the same client again", "127.0.0.2", request(submit("mi", "A", 2, 2), forwarded), 200, "198.51.100.1"},
      {"its third, past its address's burst", "127.0.0.2", request(submit("mi", "A", 3, 3), forwarded), 429,
       "198.51.100.1"},
      {"another client of the proxy", "127.0.0.2",
       request(submit("mi", "B", 4, 4), "X-Forwarded-For: 198.51.100.2\r\n"), 200, "198.51.100.2"},
      {"the list in two headers", "127.0.0.2",
       request(submit("mi", "C", 5, 5), "X-Forwarded-For: 198.51.100.3\r\nX-Forwarded-For: 10.1.1.1\r\n"), 200,
       "10.1.1.1"},
      {"an IPv6 client's site", "127.0.0.2", request("f=cr", "X-Forwarded-For: [2001:db9:1:2::5]:443\r\n"), 200,
       "2001:db9:1:2::/64"},
      {"the proxy's own request", "127.0.0.2", request("f=cr"), 200, "127.0.0.2"},
      {"a client that says whom it forwards", "127.0.0.3", request("f=cr", "X-Forwarded-For: 198.51.100.1\r\n"), 200,
       "127.0.0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(statusOf(exchange(port, c.from, c.bytes)), c.status) << c.what;
  auto clients = loggedClients(log_, std::size(cases));
  ASSERT_EQ(clients.size(), std::size(cases));
  for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(clients[i], cases[i].client) << cases[i].what;

  // The proxy carries many clients' connections: no cap of one address
  // holds it, while a client of its own is held to two.
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
  for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<RawClient>(port, "127.0.0.3"));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(statusOf(exchange(port, "127.0.0.2", request("f=cr"))), 200);
  EXPECT_EQ(statusOf(exchange(port, "127.0.0.3", request("f=cr"))), 503);
}

std::string v2Header(const std::string& addresses) {
  std::string header("\r\n\r\n\0\r\nQUIT\n\x21\x11", 14);
  header += static_cast<char>(0);
  header += static_cast<char>(addresses.size());
  return header + addresses;
}

TEST_F(ProxyTest, TheProxyProtocolFromTrustedProxiesOnly) {
  int port = start({"--proxy-protocol"});
  ASSERT_GT(port, 0);
  const std::string v2Addresses("\xCB\x00\x71\x07" "\x7F\x00\x00\x01" "\x13\x88" "\x00\x50", 12);  // 203.0.113.7
  struct Case {
    const char* what;
    const char* from;
    std::string bytes;
    int status;          // -1: closed without a reply
    const char* client;  // in the access log; nullptr: no line
  };
  const Case cases[] = {
      {"v1", "127.0.0.2", "PROXY TCP4 198.51.100.1 127.0.0.1 5000 80\r\n" + request("f=cr"), 200, "198.51.100.1"},
      {"v2", "127.0.0.2", v2Header(v2Addresses) + request("f=cr"), 200, "203.0.113.7"},
      {"v1 UNKNOWN: the proxy itself", "127.0.0.2", "PROXY UNKNOWN\r\n" + request("f=cr"), 200, "127.0.0.2"},
      {"v1 TCP6", "127.0.0.2", "PROXY TCP6 2001:db9::7 2001:db9::1 5000 80\r\n" + request("f=cr"), 200,
       "2001:db9::/64"},
      {"a trusted proxy without the header", "127.0.0.2", request("f=cr"), -1, nullptr},
      {"a broken header", "127.0.0.2", "PROXY TCP4 nowhere\r\n" + request("f=cr"), -1, nullptr},
      {"a client that sends the header", "127.0.0.3", "PROXY TCP4 198.51.100.1 127.0.0.1 5000 80\r\n" + request("f=cr"),
       400, "127.0.0.3"},
      {"a client without it", "127.0.0.3", request("f=cr"), 200, "127.0.0.3"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(statusOf(exchange(port, c.from, c.bytes)), c.status) << c.what;
    if (c.client) expected.push_back(c.client);
  }
  EXPECT_EQ(loggedClients(log_, expected.size()), expected);
}

}  // namespace
}  // namespace hog::server::test
