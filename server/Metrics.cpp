/*
 * Counts what happens in the server and writes the totals as Prometheus text. The counting methods
 * get the calling thread's shard from mine and add to it with relaxed atomics; text then sums each
 * figure over all the shards, through its `sum` lambda or the histogram template. A scrape takes
 * no lock and holds up no counting thread, so it may see an event in one counter and not yet in
 * another.
 */
#include "server/Metrics.h"

#include <algorithm>
#include <cstdio>

namespace hog::server {
namespace {

// Indexed by the value of Metrics::Refusal, so the order must be the enum's. A new cause needs a
// name here and room in Shard::refusals.
constexpr std::string_view kRefusals[] = {"client_connections", "connections",           "closed_at_once",
                                          "request_rate",       "submission_rate", "store_unavailable"};

// "%g" drops trailing zeros, so the bounds come out as "0.0005" or "1".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A histogram's lines, its buckets summed over the shards by `of`.
template <typename Of>
void histogram(std::string& out, std::string_view name, const std::string& labels, std::size_t shards, Of of) {
  // Never reset between buckets, because Prometheus wants each bucket to include the smaller ones
  // while Histogram::add raises just one: stored counts of 3, 2 and 1 print as 3, 5 and 6.
  std::uint64_t below = 0;
  for (std::size_t b = 0; b <= Metrics::kBuckets.size(); ++b) {
    for (std::size_t s = 0; s < shards; ++s) below += of(s).buckets[b].load(std::memory_order_relaxed);
    std::string bound = b < Metrics::kBuckets.size() ? number(Metrics::kBuckets[b]) : "+Inf";
    out += std::string(name) + "_bucket{" + labels + (labels.empty() ? "" : ",") + "le=\"" + bound + "\"} " +
           std::to_string(below) + "\n";
  }
  std::uint64_t micros = 0;
  for (std::size_t s = 0; s < shards; ++s) micros += of(s).microseconds.load(std::memory_order_relaxed);
  std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out += std::string(name) + "_sum" + braces + " " + number(static_cast<double>(micros) / 1e6) + "\n";
  // The count is the same running total rather than a second sum, so it equals the "+Inf" bucket
  // even while other threads are counting.
  out += std::string(name) + "_count" + braces + " " + std::to_string(below) + "\n";
}

}  // namespace

void Metrics::Histogram::add(std::chrono::nanoseconds took) {
  double seconds = std::chrono::duration<double>(took).count();
  // lower_bound gives the first bound not below the time, so a time right on a bound falls in that
  // bound's bucket, as "le" demands. 0.003 s goes to index 3 (0.005); 3 s is past every bound and
  // goes to index 12, the extra bucket.
  std::size_t bucket = static_cast<std::size_t>(
      std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
  buckets[bucket].fetch_add(1, std::memory_order_relaxed);
  // A negative duration adds 0, since as an unsigned number it would become a huge sum.
  microseconds.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, took.count() / 1000)),
                         std::memory_order_relaxed);
}

// A thread draws its number on its first call and keeps it for life. From the 17th thread on
// shards are shared (index 16 is shard 0 again), which costs some speed but no counts, as the
// counters are atomic.
Metrics::Shard& Metrics::mine() {
  static std::atomic<std::size_t> threads = 0;
  thread_local std::size_t index = threads.fetch_add(1, std::memory_order_relaxed);
  return shards_[index % kShards];
}

void Metrics::request(std::string_view operation, int status, std::chrono::nanoseconds took) {
  // Both searches stop one short of the end, so a value not found yields the last entry, "other"
  // or 0, and the index is always in range.
  std::size_t op = static_cast<std::size_t>(std::find(kOperations.begin(), kOperations.end() - 1, operation) -
                                            kOperations.begin());
  std::size_t code = static_cast<std::size_t>(std::find(kStatuses.begin(), kStatuses.end() - 1, status) -
                                              kStatuses.begin());
  Shard& shard = mine();
  shard.requests[op][code].fetch_add(1, std::memory_order_relaxed);
  shard.latency[op].add(took);
}

void Metrics::refused(Refusal cause) {
  mine().refusals[static_cast<std::size_t>(cause)].fetch_add(1, std::memory_order_relaxed);
}

void Metrics::store(std::chrono::nanoseconds took, bool failed) {
  Shard& shard = mine();
  // A failure's time is recorded too, so the store's errors are a part of its count of answers.
  shard.storeLatency.add(took);
  if (failed) shard.storeFailures.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::text() const {
  // `counter` picks one counter out of a shard. The lambdas passed in spell out a reference as
  // their return type because an atomic can't be copied.
  auto sum = [this](auto counter) {
    std::uint64_t total = 0;
    for (const Shard& shard : shards_) total += counter(shard).load(std::memory_order_relaxed);
    return total;
  };
  std::string out;
  out += "# HELP hog_requests_total Replies given, by operation and status.\n"
         "# TYPE hog_requests_total counter\n";
  for (std::size_t op = 0; op < kOperations.size(); ++op)
    for (std::size_t code = 0; code < kStatuses.size(); ++code) {
      std::uint64_t count = sum([&](const Shard& shard) -> const Counter& { return shard.requests[op][code]; });
      // Pairs never seen are left out, which spares a scrape up to 168 lines of zeros; a series
      // appears with its first reply.
      if (count == 0) continue;
      std::string status = kStatuses[code] ? std::to_string(kStatuses[code]) : "other";
      out += "hog_requests_total{operation=\"" + std::string(kOperations[op]) + "\",status=\"" + status + "\"} " +
             std::to_string(count) + "\n";
    }
  out += "# HELP hog_request_seconds Time from a request's header to its reply, by operation.\n"
         "# TYPE hog_request_seconds histogram\n";
  for (std::size_t op = 0; op < kOperations.size(); ++op)
    histogram(out, "hog_request_seconds", "operation=\"" + std::string(kOperations[op]) + "\"", kShards,
              [&](std::size_t s) -> const Histogram& { return shards_[s].latency[op]; });
  out += "# HELP hog_refusals_total Requests and connections refused, by cause.\n"
         "# TYPE hog_refusals_total counter\n";
  for (std::size_t cause = 0; cause < std::size(kRefusals); ++cause)
    out += "hog_refusals_total{cause=\"" + std::string(kRefusals[cause]) + "\"} " +
           std::to_string(sum([&](const Shard& shard) -> const Counter& { return shard.refusals[cause]; })) + "\n";
  out += "# HELP hog_store_seconds Time from asking the store to its answer.\n"
         "# TYPE hog_store_seconds histogram\n";
  histogram(out, "hog_store_seconds", "", kShards, [&](std::size_t s) -> const Histogram& {
    return shards_[s].storeLatency;
  });
  out += "# HELP hog_store_errors_total Answers of the store that were failures.\n"
         "# TYPE hog_store_errors_total counter\n"
         "hog_store_errors_total " +
         std::to_string(sum([](const Shard& shard) -> const Counter& { return shard.storeFailures; })) + "\n";
  return out;
}

// Labels are written as given, so any escaping inside their values is up to the caller.
std::string Metrics::gauge(std::string_view name, std::string_view help, const std::vector<Sample>& samples) {
  if (samples.empty()) return {};
  std::string out = "# HELP " + std::string(name) + " " + std::string(help) + "\n# TYPE " + std::string(name) + " gauge\n";
  for (const Sample& sample : samples)
    out += std::string(name) + (sample.labels.empty() ? "" : "{" + sample.labels + "}") + " " +
           std::to_string(sample.value) + "\n";
  return out;
}

}  // namespace hog::server
