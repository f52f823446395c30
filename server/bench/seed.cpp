// Fills a store with random records for the load benchmark (run.sh): player
// ids 0 to N - 1, one record each, scores as a board holds them.
//
// usage: hog-seed --store STORE --data-dir DIR --records N
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "server/Store.h"

using namespace hog::server;

int main(int argc, char** argv) {
  std::string store = "sqlite", dataDir = ".";
  long long records = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--store") store = argv[i + 1];
    else if (flag == "--data-dir") dataDir = argv[i + 1];
    else if (flag == "--records") records = std::atoll(argv[i + 1]);
  }
  if (records < 1 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: hog-seed --store STORE --data-dir DIR --records N\n");
    return 2;
  }
  try {
    // The benchmark seeds Redis with its appendfsync off, and turns it on after.
    RedisOptions options;
    options.durability = RedisDurability::none;
    auto opened = openStore(store, dataDir, std::cerr, options);
    // Up to about what one pass through the levels reaches; ties are many.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long long> score(0, 10'000'000);
    constexpr long long kBatch = 100'000;
    for (long long start = 0; start < records; start += kBatch) {
      std::vector<Submission> batch;
      for (long long player = start; player < std::min(records, start + kBatch); ++player)
        batch.push_back({player, "Player" + std::to_string(player), score(random)});
      opened->import(batch);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hog-seed: %s\n", error.what());
    return 1;
  }
}
