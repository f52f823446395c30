// What each request answers, whatever carries it: the leaderboard endpoint,
// the promotion site and the game's web build. The HTTP layer below
// (server/Server.cpp) frames, checks and times the requests; this layer
// decides the reply.
#pragma once

#include <functional>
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
  // What a file's reply depends on (server/Site.h).
  std::string_view ifNoneMatch, ifModifiedSince, range, ifRange;
};

struct Response {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::shared_ptr<const std::string> body;
  std::optional<FileSlice> file;  // the body instead, read from the disk as it is sent
  std::vector<std::pair<std::string, std::string>> headers;  // beside type and length
  // What was asked, for the metrics and the access log: the leaderboard
  // operation's code, "file" for a file of a site; empty for anything else.
  std::string_view operation;
};

// A plain-text response.
Response textResponse(int status, std::string text);

class Routes {
 public:
  // `web` empty: no web build, and "/" is not found.
  Routes(const Protocol& protocol, std::filesystem::path promo, std::filesystem::path web);

  using Answered = std::function<void(Response)>;

  // Answers `request` through `answered`: at once, or on another thread
  // when the store answers later (server/Store.h).
  void answer(const Request& request, Answered answered) const;
  // Whether answering may hold the thread (a file read from the disk, a
  // compression), and so is for a worker rather than a thread that carries
  // connections. The leaderboard's operations never hold it: the stores
  // answer them later rather than wait.
  bool mayWait(const Request& request) const;

 private:
  Response answerOther(const Request& request) const;
  Response answerSite(const StaticSite& site, std::string_view relative, const Request& request) const;

  const Protocol& protocol_;
  StaticSite promo_;
  std::optional<StaticSite> web_;
};

// The path of a request target decoded ("%41" is "A"; "+" stays itself), or
// nothing for a bad escape.
std::optional<std::string> decodePath(std::string_view path);

}  // namespace hog::server
