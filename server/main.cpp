// hog-server: the game's leaderboard and promotion site.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pthread.h>
#include <sys/resource.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "server/AccessLog.h"
#include "server/AdminCommand.h"
#include "server/AdminListener.h"
#include "server/Metrics.h"
#include "server/Protocol.h"
#include "server/Routes.h"
#include "server/Server.h"
#include "server/Settings.h"
#include "server/Store.h"
#include "server/Validation.h"

using namespace hog::server;

namespace {

std::string httpAddress(const std::string& address, int port, bool tls = false) {
  bool ipv6 = address.find(':') != std::string::npos;
  return (tls ? "https://" : "http://") + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

// The machine's addresses on its networks (IPv4, and IPv6 too when
// `withIpv6`), loopback and link-local ones left out.
std::vector<std::string> networkAddresses(bool withIpv6) {
  std::vector<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (entry->ifa_addr->sa_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
    } else if (withIpv6 && entry->ifa_addr->sa_family == AF_INET6) {
      const in6_addr& address = reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
      if (IN6_IS_ADDR_LINKLOCAL(&address)) continue;
      inet_ntop(AF_INET6, &address, text, sizeof text);
    } else {
      continue;
    }
    found.emplace_back(text);
  }
  freeifaddrs(list);
  return found;
}

// Raises the limit of open files to the most allowed and returns how many
// connections fit under it beside the files the server itself keeps open:
// `wanted`, or all that fit when it is 0.
int connectionsAllowed(int wanted) {
  constexpr rlim_t kOwnFiles = 256;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return wanted > 0 ? wanted : 1024;
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  constexpr rlim_t kMost = 1'000'000;
  rlim_t fit = files.rlim_cur == RLIM_INFINITY ? kMost : std::min(kMost, files.rlim_cur);
  int allowed = fit > kOwnFiles ? static_cast<int>(fit - kOwnFiles) : 1;
  if (wanted == 0) return allowed;
  if (wanted <= allowed) return wanted;
  std::cerr << "hog-server: the limit of open files allows " << allowed << " connections, not " << wanted << "\n";
  return allowed;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  try {
    settings = parseSettings(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "hog-server: " << error.what() << "\n" << usage();
    return 2;
  }
  if (settings.help) {
    std::cout << usage();
    return 0;
  }
  if (settings.version) {
    std::cout << "hog-server " HOG_VERSION "\n";
    return 0;
  }
  if (!settings.command.empty()) return runCommand(settings, std::cout, std::cerr);

  // SIGTERM and SIGINT (stop) and SIGHUP (open the access log and read the
  // TLS files again) are taken by a thread of their own (blocked here
  // before any other thread starts, so every thread inherits the mask).
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a connection its peer has closed fails instead of ending the
  // server: hiredis writes to Redis without MSG_NOSIGNAL, and Redis may go
  // away under a write.
  signal(SIGPIPE, SIG_IGN);

  if (!settings.webDir.empty() && !std::filesystem::is_directory(settings.webDir)) {
    std::cerr << "hog-server: --web " << settings.webDir.string() << " is not a folder\n";
    return 2;
  }

  try {
    NameBlocklist blocked;
    if (!settings.blockedNames.empty()) blocked = NameBlocklist::fromFile(settings.blockedNames);
    std::unique_ptr<Store> store = openStore(settings.store, settings.dataDir, std::cerr, settings.redis);
    // Admin commands reach the one server of an SQLite folder through it.
    std::optional<AdminSocket> adminSocket;
    if (settings.store.empty() || settings.store == "sqlite") adminSocket.emplace(adminSocketPath(settings.dataDir), *store);
    Metrics metrics;
    std::optional<AccessLog> accessLog;
    if (!settings.accessLog.empty()) accessLog.emplace(settings.accessLog);
    Protocol protocol(*store, {settings.idFactor, settings.boardRows}, settings.submissions, &metrics, std::move(blocked));
    Routes routes(protocol, settings.promoDir, settings.webDir);
    HttpLimits limits = settings.http;
    limits.connections = connectionsAllowed(limits.connections);
    int ioThreads = settings.ioThreads > 0 ? settings.ioThreads : static_cast<int>(std::thread::hardware_concurrency());
    LeaderboardServer server(routes, limits, std::max(1, ioThreads), settings.threads);
    server.observe(&metrics, accessLog ? &*accessLog : nullptr);
    server.trustProxies(settings.proxies);
    const bool tls = !settings.tls.certificate.empty();
    if (tls) server.serveTls(settings.tls);
    int port = server.bind(settings.address, settings.port);
    int redirectPort = settings.redirectPort >= 0 ? server.bindRedirect(settings.address, settings.redirectPort) : -1;
    if (port < 0 || (settings.redirectPort >= 0 && redirectPort < 0)) {
      std::cerr << "hog-server: can't listen on " << settings.address << ":"
                << (port < 0 ? settings.port : settings.redirectPort) << "\n";
      return 1;
    }
    std::optional<AdminListener> admin;
    std::string adminHost;
    int adminPort = -1;
    if (!settings.adminAddress.empty()) {
      const bool sqlite = settings.store.empty() || settings.store == "sqlite";
      const std::filesystem::path wal = settings.dataDir / "leaderboard.sqlite3-wal";
      admin.emplace(metrics, *store, [&server, sqlite, wal] {
        std::string lines = "# HELP hog_open_connections Connections open now.\n"
                            "# TYPE hog_open_connections gauge\n"
                            "hog_open_connections " + std::to_string(server.openConnections()) + "\n";
        std::error_code missing;
        std::uintmax_t walBytes = std::filesystem::file_size(wal, missing);
        if (sqlite)
          lines += "# HELP hog_sqlite_wal_bytes Size of the SQLite write-ahead log.\n"
                   "# TYPE hog_sqlite_wal_bytes gauge\n"
                   "hog_sqlite_wal_bytes " + std::to_string(missing ? 0 : walBytes) + "\n";
        return lines;
      });
      auto [host, wanted] = splitHostPort(settings.adminAddress);
      adminHost = host;
      adminPort = admin->start(host, wanted);
      if (adminPort < 0) {
        std::cerr << "hog-server: can't listen on " << settings.adminAddress << " (--admin-address)\n";
        return 1;
      }
    }

    std::atomic<bool> finished = false;
    std::thread signalWaiter([&] {
      for (int signal = 0; sigwait(&signals, &signal) == 0 && !finished;) {
        if (signal != SIGHUP) return server.stop();
        if (accessLog) accessLog->reopen();
        if (!tls) continue;
        try {
          server.reloadTls();
          std::cerr << "hog-server: read the TLS certificate and key again" << std::endl;
        } catch (const std::exception& error) {
          std::cerr << "hog-server: " << error.what() << "; the ones in use stay" << std::endl;
        }
      }
    });

    std::cout << "listening on " << httpAddress(settings.address, port, tls) << std::endl;
    if (redirectPort >= 0)
      std::cout << "redirecting " << httpAddress(settings.address, redirectPort) << " to https" << std::endl;
    if (admin) std::cout << "operations on " << httpAddress(adminHost, adminPort) << std::endl;
    // Listening on every network: tell where other devices (a phone on the
    // same network) reach it.
    if (settings.address == "0.0.0.0" || settings.address == "::")
      for (const std::string& address : networkAddresses(settings.address == "::"))
        std::cout << "reachable at " << httpAddress(address, port, tls) << std::endl;
    bool served = server.run();
    finished = true;
    // The waiter still waits when the server ended without a signal.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return served ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "hog-server: " << error.what() << "\n";
    return 1;
  }
}
