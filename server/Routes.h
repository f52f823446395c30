// What each request answers, whatever carries it: the leaderboard endpoint,
// the promotion site and the game's web build. The HTTP layer below
// (server/Server.cpp) frames, checks and times the requests; this layer
// decides the reply.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Protocol.h"
#include "server/Site.h"

namespace hog::server {

inline constexpr std::string_view kPromoPrefix = "/promo/";
inline constexpr std::size_t kMaxBody = 4096;

struct Request {
  std::string_view method;
  std::string_view target;  // as sent: the path and any query
  std::string_view contentType;
  std::string_view acceptEncoding;
  std::string_view body;
  std::string_view client;  // the key of the client's address (clientKey())
};

struct Response {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::shared_ptr<const std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;  // beside type and length
};

// A plain-text response.
Response textResponse(int status, std::string text);

class Routes {
 public:
  // `web` empty: no web build, and "/" is not found.
  Routes(const Protocol& protocol, std::filesystem::path promo, std::filesystem::path web);

  Response answer(const Request& request) const;
  // Whether answering may wait (for a commit, the disk, a compression)
  // rather than only read what the store answers at once. A read of Redis,
  // a round trip on loopback or a local network, counts as at once: measured,
  // answering it on the connection's thread gave "gr" 1.4 to 1.9 times the
  // throughput of a hand-off to a worker and back.
  bool mayWait(const Request& request) const;

 private:
  Response answerSite(const StaticSite& site, std::string_view relative, const Request& request) const;

  const Protocol& protocol_;
  StaticSite promo_;
  std::optional<StaticSite> web_;
};

// The path of a request target decoded ("%41" is "A"; "+" stays itself), or
// nothing for a bad escape.
std::optional<std::string> decodePath(std::string_view path);

}  // namespace hog::server
