// hog-server: the game's leaderboard and promotion site.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>

#include "server/Protocol.h"
#include "server/Server.h"
#include "server/Settings.h"
#include "server/Store.h"
#include "server/Validation.h"

using namespace hog::server;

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

  // SIGTERM and SIGINT are taken by a thread of their own (blocked here
  // before any other thread starts, so every thread inherits the mask).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    std::filesystem::create_directories(settings.dataDir);
    Store store(settings.dataDir / "leaderboard.sqlite3", kMaxScore);
    Protocol protocol(store, {settings.idFactor, settings.boardRows});
    LeaderboardServer server(protocol, settings.promoDir, settings.threads);
    int port = server.bind(settings.address, settings.port);
    if (port < 0) {
      std::cerr << "hog-server: can't listen on " << settings.address << ":" << settings.port << "\n";
      return 1;
    }

    std::atomic<bool> finished = false;
    std::thread signalWaiter([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      // stop() acts only once the server is serving: repeat until it has.
      while (!finished) {
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });

    bool ipv6 = settings.address.find(':') != std::string::npos;
    std::cout << "listening on http://" << (ipv6 ? "[" + settings.address + "]" : settings.address) << ":" << port
              << std::endl;
    bool served = server.run();
    finished = true;
    if (!served) pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return served ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "hog-server: " << error.what() << "\n";
    return 1;
  }
}
