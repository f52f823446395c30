// What the server counts for its operators: requests by operation and
// status with their latency, refusals by cause, the store's answers with
// theirs. Counting is a few relaxed atomic adds on a shard of the calling
// thread's own, so that threads never share a cache line for it; the text
// for a scrape (Prometheus's text format) sums the shards.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hog::server {

class Metrics {
 public:
  enum class Refusal {
    clientConnections,  // over a client's cap of connections: 503
    connections,        // over the cap of connections in all: 503
    closedAtOnce,       // over a cap while the most waiting for their 503 already were
    requestRate,        // past its client's rate of requests: 429
    submissionRate,     // past its player's or its address's rate of submissions: 429
    storeUnavailable,   // the store could not answer: 503
  };

  // One reply given for `operation` (a leaderboard operation's code, "file"
  // for a file of a site, anything else counted as "other"), `took` after
  // its request header came in.
  void request(std::string_view operation, int status, std::chrono::nanoseconds took);
  void refused(Refusal cause);
  // One answer of the store, `took` after it was asked; `failed` when it
  // was a failure (unavailable or another error).
  void store(std::chrono::nanoseconds took, bool failed);

  // Everything counted, in Prometheus's text format (version 0.0.4).
  std::string text() const;

  // A gauge of the moment in the same format: its HELP and TYPE lines and
  // a sample for each of `samples` (its labels, as `key="value",...` or
  // empty, and its value); nothing when there are none.
  struct Sample {
    std::string labels;
    long long value = 0;
  };
  static std::string gauge(std::string_view name, std::string_view help, const std::vector<Sample>& samples);

  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    2.5};  // seconds
  static constexpr std::array<std::string_view, 12> kOperations = {"tr", "ls", "os", "hs", "gr",   "cr",
                                                                   "si", "mi", "re", "ci", "file", "other"};
  static constexpr std::array<int, 14> kStatuses = {100, 200, 304, 400, 404, 405, 413,
                                                    415, 416, 429, 431, 500, 503, 0};  // 0: any other

 private:
  using Counter = std::atomic<std::uint64_t>;
  struct Histogram {
    std::array<Counter, kBuckets.size() + 1> buckets{};  // the last: above every bound
    Counter microseconds{0};
    void add(std::chrono::nanoseconds took);
  };
  struct alignas(64) Shard {
    std::array<std::array<Counter, kStatuses.size()>, kOperations.size()> requests{};
    std::array<Histogram, kOperations.size()> latency{};
    std::array<Counter, 6> refusals{};
    Histogram storeLatency;
    Counter storeFailures{0};
  };
  static constexpr std::size_t kShards = 16;
  Shard& mine();

  std::array<Shard, kShards> shards_{};
};

}  // namespace hog::server
