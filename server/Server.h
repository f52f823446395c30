// The HTTP layer: many connections on a few threads (Boost.Beast on Asio),
// each request checked, framed and timed here and answered by the routes
// (later, when the store answers later; on a pool of worker threads when
// answering may hold a thread), so that no client, however slow or idle,
// and no wait for the store holds a thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/ClientAddress.h"
#include "server/RateLimit.h"
#include "server/Routes.h"

namespace hog::server {

class AccessLog;
class Metrics;
class Connection;
template <class Stream>
class Session;

// Clients behind proxies of the operator's own (server/ClientAddress.h):
// from a trusted peer, a request's client is the one its X-Forwarded-For
// names, or, with `proxyProtocol`, the one the PROXY header that starts the
// connection names (a trusted peer must then send one).
struct ProxySettings {
  TrustedProxies trusted;
  bool proxyProtocol = false;
};

// What one client may take of the server.
struct HttpLimits {
  std::chrono::milliseconds headerTime{10'000};     // for a new connection's first request header, whole
  std::chrono::milliseconds keepAliveTime{5'000};   // for the next request header after a reply
  std::chrono::milliseconds bodyTime{10'000};       // for a body, after its header
  std::chrono::milliseconds writeTime{10'000};      // for a reply, plus a second for each writeRate bytes of it
  std::size_t writeRate = 64 * 1024;
  int requestsPerConnection = 1000;
  int connections = 10'000;          // open at once in all; more are closed at once
  int connectionsPerAddress = 256;   // open at once from one client (clientKey()); more get a 503
  Rate requestsPerClient;            // requests of any kind from one client; over it, 429
};

// The PEM files of a TLS certificate chain (the server's certificate first)
// and of its private key.
struct TlsFiles {
  std::filesystem::path certificate, key;
};

class LeaderboardServer {
 public:
  // `ioThreads` carry the connections, `workers` answer what may hold a
  // thread (Routes::mayWait).
  LeaderboardServer(const Routes& routes, HttpLimits limits, int ioThreads, int workers);
  ~LeaderboardServer();
  LeaderboardServer(const LeaderboardServer&) = delete;
  LeaderboardServer& operator=(const LeaderboardServer&) = delete;

  // Binds to address:port (port 0: any free port). Returns the port bound,
  // or -1 when binding failed.
  int bind(const std::string& address, int port);
  // From now on bind() takes connections over TLS (1.2 and later), with the
  // certificate and key of `files`. Throws std::runtime_error saying why
  // when they can't be used.
  void serveTls(const TlsFiles& files);
  // Reads those files again: connections from now on get the new pair, the
  // open ones keep theirs. Throws std::runtime_error saying why, keeping the
  // pair in use, when they can't be used.
  void reloadTls();
  // Binds a plain-HTTP address:port (0: any free port) that answers every
  // request with a redirect to the same path over HTTPS on the port bind()
  // took. Returns the port bound, or -1.
  int bindRedirect(const std::string& address, int port);
  // Serves until stop(); false when it could not.
  bool run();
  // From any thread, also before run(): stops taking connections, drops the
  // idle ones, lets the requests in hand finish with their replies, then
  // makes run() return.
  void stop();
  bool running() const;

  // Before run(): the proxies whose word on their clients is taken.
  void trustProxies(ProxySettings proxies);
  // Before run(): where each reply is counted and logged (either may be null).
  void observe(Metrics* metrics, AccessLog* log);
  // Connections open now (those only refused included).
  std::size_t openConnections() const;

 private:
  class Impl;
  friend class Connection;  // one connection, of Server.cpp
  template <class Stream>
  friend class Session;
  std::unique_ptr<Impl> impl_;
};

// The key by which a client's connections and submissions are counted: an
// IPv4 address as itself, an IPv6 address by its /64 network (one site's
// share), an IPv4-mapped IPv6 address as the IPv4 address. The text itself
// when it is no address.
std::string clientKey(std::string_view address);

}  // namespace hog::server
