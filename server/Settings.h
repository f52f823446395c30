// The server's settings: defaults, then a key=value config file, then flags.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Protocol.h"
#include "server/Server.h"
#include "server/Store.h"

namespace hog::server {

struct Settings {
  std::string address = "127.0.0.1";
  int port = 8765;
  std::string store = "sqlite";    // or redis://HOST:PORT[/DB], redis-sentinel://...
  // Its replicas, how many a write waits for, and what Redis must keep of
  // an acknowledged submission.
  RedisOptions redis;
  std::filesystem::path dataDir;   // holds leaderboard.sqlite3
  long long idFactor = 7;
  std::filesystem::path promoDir;  // the promotion site's files
  std::filesystem::path webDir;    // the game's web build, served at /; empty: none
  long long boardRows = 10;        // rows of the board the game shows
  int threads = 64;                // worker threads, answering the requests for files
  int ioThreads = 0;               // threads carrying the connections; 0: one per core
  std::filesystem::path blockedNames;  // words no name may hold; empty: none
  HttpLimits http;
  SubmissionLimits submissions;
  TlsFiles tls;                    // both given: HTTPS on the port
  int redirectPort = -1;           // a plain-HTTP port redirecting to it; -1: none
  // A command run instead of serving, with its arguments: "backup FILE",
  // "admin ACTION ..." (server/AdminCommand.h); empty: serve.
  std::vector<std::string> command;
  ProxySettings proxies;            // the proxies trusted to name their clients
  std::string adminAddress;         // HOST:PORT of /healthz, /readyz, /metrics; empty: none
  std::filesystem::path accessLog;  // a JSON line a reply; empty: none
  bool help = false;
  bool version = false;  // --version: print the version and stop
};

// The defaults: data in $XDG_DATA_HOME/hog-server (or ~/.local/share/...),
// the build's id factor, the promotion folder installed beside the program
// or else the build's.
Settings defaultSettings();

// Settings from the command line (and the --config file it names). Throws
// std::invalid_argument with a message for the user.
Settings parseSettings(int argc, const char* const* argv);

// The --help text.
std::string usage();

}  // namespace hog::server
