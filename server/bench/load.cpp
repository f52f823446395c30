// Load benchmark of the leaderboard server: seeds a store with many records,
// serves it on 127.0.0.1 and drives it from many client threads for a
// bounded time per operation, then prints requests per second and the
// p50/p99 latency of "gr", "tr" (l=10) and "si".
//
// usage: bench_server_load [--records N] [--clients N] [--seconds S] [--dir DIR]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/Protocol.h"
#include "server/Routes.h"
#include "server/Server.h"
#include "server/SqliteStore.h"
#include "server/Validation.h"

using namespace hog::server;
using Clock = std::chrono::steady_clock;

namespace {

// Player ids are multiplied by this in the request bodies, and Protocol is given the same number;
// were the two to differ, the ids sent would no longer match the seeded players.
constexpr long long kIdFactor = 7;
// Scores as a board holds them: up to about what one pass through the levels reaches.
constexpr long long kTypicalTop = 10'000'000;

struct Options {
  long long records = 1'000'000;
  int clients = 32;
  double seconds = 5;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hog-server-bench";
};

// Reads the arguments as pairs of flag and value. An unknown flag, a flag without a value, a
// number that doesn't parse or a figure out of range gives nullopt, on which main prints the usage
// and exits with 2.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  try {
    for (int i = 1; i < argc; i += 2) {
      std::string flag = argv[i];
      if (i + 1 == argc) return std::nullopt;
      if (flag == "--records") {
        options.records = std::stoll(argv[i + 1]);
      } else if (flag == "--clients") {
        options.clients = std::stoi(argv[i + 1]);
      } else if (flag == "--seconds") {
        options.seconds = std::stod(argv[i + 1]);
      } else if (flag == "--dir") {
        options.dir = argv[i + 1];
      } else {
        return std::nullopt;
      }
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (options.records < 1 || options.clients < 1 || options.seconds <= 0) return std::nullopt;
  return options;
}

// Makes the body of one request for client `client`, using its generator.
using BodyMaker = std::function<std::string(std::mt19937_64&)>;

// Runs `clients` threads posting bodies for `seconds`; prints the figures.
void drive(const char* label, int port, const Options& options, const BodyMaker& makeBody) {
  std::atomic<long long> failed = 0;
  // One list per client, all made before the threads start, so each thread appends to its own
  // without a lock; only the failure count is shared, hence atomic.
  std::vector<std::vector<double>> latencies(options.clients);
  auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < options.clients; ++c) {
    threads.emplace_back([&, c] {
      // Each thread has its own client and keeps its connection open, so the figures are of
      // requests rather than of connecting.
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      // A fixed seed per client: the clients draw different sequences, and each draws the same one
      // in every run.
      std::mt19937_64 random(c + 1);
      // The time is checked only between requests, so one begun just before the end still
      // completes and is counted.
      while (Clock::now() < end) {
        std::string body = makeBody(random);
        // The clock starts after the body is made, which keeps the cost of making it out of the
        // latency.
        auto start = Clock::now();
        auto result = client.Post(std::string(hog::wire::kEndpoint) + "?", body, "application/x-www-form-urlencoded");
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // An empty result means that no response came at all. Failed requests stay in the
        // latencies as well.
        if (!result || result->status != 200) ++failed;
      }
    });
  }
  // The lists may be read only once every thread that fills them has ended.
  for (auto& thread : threads) thread.join();
  std::vector<double> all;
  for (auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
  std::sort(all.begin(), all.end());
  // Takes the sorted value at the index rounded down: for 200 requests p99 is at 0.99 * 199 =
  // 197.01, so index 197. With no requests it is 0.
  auto percentile = [&](double p) { return all.empty() ? 0 : all[static_cast<std::size_t>(p * (all.size() - 1))]; };
  std::printf("%-3s %9.0f req/s   p50 %6.3f ms   p99 %6.3f ms   (%zu requests, %lld failed)\n", label,
              all.size() / options.seconds, percentile(0.50), percentile(0.99), all.size(), failed.load());
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = parse(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "usage: bench_server_load [--records N] [--clients N] [--seconds S] [--dir DIR]\n");
    return 2;
  }
  const Options& options = *parsed;
  // Erases the whole folder, also one given with --dir, so that the run starts from an empty
  // store; never point it at data to be kept.
  std::filesystem::remove_all(options.dir);
  std::filesystem::create_directories(options.dir);

  // Declared before the protocol, routes and server built on it, so it is destroyed after them.
  SqliteStore store(options.dir / "leaderboard.sqlite3", std::cerr);
  {
    auto start = Clock::now();
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long long> score(0, kTypicalTop);
    std::vector<Submission> seed;
    seed.reserve(options.records);
    // Gives players 0 to records - 1 one record each, the range anyPlayer draws from later, so
    // each request for a rank names a seeded player.
    for (long long player = 0; player < options.records; ++player)
      seed.push_back({player, "Player" + std::to_string(player), score(random)});
    // Returns once the import is answered, so the printed time includes the commit, and also the
    // making of the records above.
    store.import(seed);
    std::printf("seeded %lld records in %.2f s\n", options.records,
                std::chrono::duration<double>(Clock::now() - start).count());
  }

  Protocol protocol(store, {kIdFactor, 10});
  Routes routes(protocol, options.dir, {});
  LeaderboardServer server(routes, {}, static_cast<int>(std::thread::hardware_concurrency()), 64);
  // Port 0 lets the system choose a free port; bind returns the one chosen, which the clients then
  // use.
  int port = server.bind("127.0.0.1", 0);
  if (port < 0) return 1;
  // run() gets a thread of its own so that main can go on to drive the load; the loop below holds
  // the clients back until the server is running.
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("%d clients over loopback, %.1f s per operation\n", options.clients, options.seconds);

  std::uniform_int_distribution<long long> anyPlayer(0, options.records - 1);
  std::uniform_int_distribution<long long> anyScore(0, kTypicalTop);
  drive("gr", port, options, [&](std::mt19937_64& random) {
    return "f=gr&u=" + std::to_string(anyPlayer(random) * kIdFactor) + "&gi=1";
  });
  drive("tr", port, options, [](std::mt19937_64&) { return std::string("f=tr&l=10&gi=1"); });
  drive("si", port, options, [&](std::mt19937_64& random) {
    return "f=si&n=Bench&s=" + std::to_string(anyScore(random)) + "&u=" +
           std::to_string(anyPlayer(random) * kIdFactor) + "&gi=1";
  });

  // The serving thread ends only after stop(), and must be joined before main returns, as
  // destroying a joinable std::thread terminates the program.
  server.stop();
  serving.join();
  std::printf("records after the run: %lld\n", store.count());
  std::filesystem::remove_all(options.dir);
}
