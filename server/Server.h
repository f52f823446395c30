// The HTTP side: the leaderboard endpoint, the promotion site and the game's
// web build.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>

#include "server/Protocol.h"
#include "server/Site.h"

namespace hog::server {

inline constexpr const char* kEndpoint = "/alpha/Tessaly/myway/lbpdo.php";
inline constexpr const char* kPromoPrefix = "/promo/";
inline constexpr std::size_t kMaxBody = 4096;

class LeaderboardServer {
 public:
  // `webRoot` empty: no web build, "/" is not found.
  LeaderboardServer(const Protocol& protocol, std::filesystem::path promoRoot, std::filesystem::path webRoot,
                    int threads);

  // Binds to address:port (port 0: any free port). Returns the port bound,
  // or -1 when binding failed.
  int bind(const std::string& address, int port);
  // Serves until stop(); false when it could not.
  bool run();
  // Stops a serving run() from any thread; no effect before running().
  void stop();
  bool running() const { return http_.is_running(); }

 private:
  void answerEndpoint(const httplib::Request& request, httplib::Response& response) const;
  static void answerSite(const StaticSite& site, std::string_view prefix, const httplib::Request& request,
                         httplib::Response& response);

  const Protocol& protocol_;
  StaticSite promo_;
  StaticSite web_;
  int listeningSocket_ = -1;
  httplib::Server http_;
};

}  // namespace hog::server
