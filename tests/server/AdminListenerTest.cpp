// The real server as an operator watches it: health, readiness and metrics
// on a listener of their own, and the access log, a JSON line a reply,
// opened again on SIGHUP after a rotation.
#include <nlohmann/json.hpp>

#include <fstream>
#include <signal.h>

#include "ChildServer.h"
#include "RedisProcess.h"
#include "server/Metrics.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

// A file that does not exist gives an empty list rather than an error, which the rotation test
// relies on while the new log has yet to appear. A last line without its newline is returned too.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `file` once it holds at least `count`, waiting at most 5 s
// for the log's writer.
std::vector<std::string> waitForLines(const std::filesystem::path& file, std::size_t count) {
  // When time runs out, the lines found so far are returned, so the caller has to check the count
  // itself.
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && (lines = linesOf(file)).size() < count; ++i) std::this_thread::sleep_for(50ms);
  return lines;
}

TEST(AdminListenerTest, HealthReadinessAndMetricsAreApartFromThePublicPort) {
  ScratchDir dir;
  // Both listeners ask for port 0 and get a free one from the system, so runs do not collide. A
  // burst of 1 makes the player's second submission the one refused.
  ChildServer server({"--port", "0", "--data-dir", (dir.path() / "data").string(), "--admin-address", "127.0.0.1:0",
                      "--player-burst", "1", "--player-rate", "1"});
  // Has to come before operationsPort, which reads the line printed after the listening one.
  int port = server.waitUntilListening();
  int admin = operationsPort(server);
  ASSERT_GT(port, 0);
  ASSERT_GT(admin, 0);

  EXPECT_EQ(get(admin, "/healthz").status, 200);
  Answer ready = get(admin, "/readyz");
  EXPECT_EQ(ready.status, 200) << ready.text;
  EXPECT_EQ(get(admin, "/nothing").status, 404);
  // The operator's paths must not exist on the public port. These 404 replies carry a status of
  // their own, so they do not disturb the count of 1 expected below for operation "other" with
  // status 400.
  for (const char* path : {"/healthz", "/readyz", "/metrics"}) EXPECT_EQ(get(port, path).status, 404) << path;

  ASSERT_EQ(post(port, submit("si", "Ann", 300, 1)).status, 200);
  EXPECT_EQ(post(port, submit("si", "Ann", 400, 1)).status, 429);  // past the player's burst
  // Ann is the only player stored, hence rank 1 each time. The three ranks pass although the
  // submission burst is spent.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post(port, "f=gr&u=" + u(1) + "&gi=1").text, "1");
  EXPECT_EQ(post(port, "f=gr&gi=1").status, 400);
  EXPECT_EQ(post(port, "f=nope").status, 400);

  // Has to stay in scope until the metrics are read, or the gauge of open connections could fall
  // back; the pause gives the server time to accept it.
  RawClient held(port);  // an open connection of the public side
  std::this_thread::sleep_for(100ms);
  Answer metrics = get(admin, "/metrics");
  ASSERT_EQ(metrics.status, 200);
  const std::string& text = metrics.text;
  // The totals follow from the requests above: "gr" has 3 answered and 1 refused, so its histogram
  // counts 4, and the +Inf bucket must equal that count. The store is timed 4 times, for 1
  // submission and 3 ranks, so the requests answered 429 and 400 never reached it. The sample
  // helper gives -1 for a missing line, so an expected 0 demands that the line be present with
  // value 0.
  const std::pair<const char*, double> expected[] = {
      {"hog_requests_total{operation=\"si\",status=\"200\"}", 1},
      {"hog_requests_total{operation=\"si\",status=\"429\"}", 1},
      {"hog_requests_total{operation=\"gr\",status=\"200\"}", 3},
      {"hog_requests_total{operation=\"gr\",status=\"400\"}", 1},
      {"hog_requests_total{operation=\"other\",status=\"400\"}", 1},
      {"hog_request_seconds_count{operation=\"gr\"}", 4},
      {"hog_request_seconds_bucket{operation=\"gr\",le=\"+Inf\"}", 4},
      {"hog_refusals_total{cause=\"submission_rate\"}", 1},
      {"hog_refusals_total{cause=\"request_rate\"}", 0},
      {"hog_store_seconds_count", 4},  // the submission and the three ranks
      {"hog_store_errors_total", 0},
  };
  for (auto [name, value] : expected) EXPECT_EQ(sample(text, name), value) << name << " in\n" << text;
  EXPECT_GE(sample(text, "hog_open_connections"), 1);
  EXPECT_GE(sample(text, "hog_sqlite_wal_bytes"), 0);
  // Buckets count what is at or below their bound, so they never fall.
  double below = 0;
  // The bounds come from the server's own table, printed with %g to match the label text. A bucket
  // missing from the output reads as -1 and fails against the starting 0.
  for (double bound : Metrics::kBuckets) {
    char name[96];
    std::snprintf(name, sizeof name, "hog_request_seconds_bucket{operation=\"gr\",le=\"%g\"}", bound);
    double count = sample(text, name);
    EXPECT_GE(count, below) << name;
    below = count;
  }
}

// Health and readiness part ways here: losing the store must turn readiness and store requests to
// 503 while the process still reports itself healthy, and readiness must return without restarting
// the server.
TEST(AdminListenerTest, ReadinessFollowsTheStore) {
  ScratchDir dir;
  RedisProcess redis(dir.path() / "redis");
  ASSERT_TRUE(redis.answering());
  ChildServer server({"--port", "0", "--store", redis.url(), "--admin-address", "127.0.0.1:0"});
  int port = server.waitUntilListening();
  int admin = operationsPort(server);
  ASSERT_GT(admin, 0);
  EXPECT_EQ(get(admin, "/readyz").status, 200);

  redis.kill();
  Answer down = get(admin, "/readyz");
  EXPECT_EQ(down.status, 503) << down.text;
  EXPECT_EQ(get(admin, "/healthz").status, 200) << "up, though not ready";
  EXPECT_EQ(post(port, "f=cr").status, 503);
  std::string text = get(admin, "/metrics").text;
  // Lower bounds, because the test does not fix how many failed store calls the probes and the
  // request add up to.
  EXPECT_GE(sample(text, "hog_refusals_total{cause=\"store_unavailable\"}"), 1) << text;
  EXPECT_GE(sample(text, "hog_store_errors_total"), 1) << text;

  redis.start();
  ASSERT_TRUE(redis.answering());
  int status = 0;
  // Forty tries with 50 ms pauses allow about two seconds, twice the reconnect delay; the last
  // status seen is what gets checked.
  for (int i = 0; i < 40 && status != 200; ++i) {  // its next try to connect, within a second
    status = get(admin, "/readyz").status;
    if (status != 200) std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(status, 200);
}

TEST(AccessLogTest, ALineAReplyAndANewFileAfterSighup) {
  ScratchDir dir;
  const auto log = dir.path() / "access.log";
  ChildServer server({"--port", "0", "--data-dir", (dir.path() / "data").string(), "--access-log", log.string()});
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0);
  ASSERT_EQ(post(port, submit("si", "Ann", 300, 1)).status, 200);
  ASSERT_EQ(post(port, "f=tr&l=10&gi=1").status, 200);
  ASSERT_EQ(post(port, "f=gr&gi=1").status, 400);
  ASSERT_EQ(get(port, "/promo/nothing-here").status, 404);

  struct Line {
    const char* operation;
    int status;
  };
  // Requests are sent one at a time, each after the previous reply, so the log's order is known. A
  // path that is no operation is logged as "other".
  const Line expected[] = {{"si", 200}, {"tr", 200}, {"gr", 400}, {"other", 404}};
  auto lines = waitForLines(log, std::size(expected));
  ASSERT_EQ(lines.size(), std::size(expected));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // With exceptions off, a broken line parses to a discarded value, which the object check
    // catches before value() is called on it.
    auto json = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_TRUE(json.is_object()) << lines[i];
    EXPECT_EQ(json.value("client", ""), "127.0.0.1") << lines[i];
    EXPECT_EQ(json.value("operation", ""), expected[i].operation) << lines[i];
    EXPECT_EQ(json.value("status", 0), expected[i].status) << lines[i];
    EXPECT_TRUE(json["ms"].is_number() && json["ms"].get<double>() >= 0) << lines[i];
    // Checks the length alone, 24 characters, since the time itself varies.
    EXPECT_EQ(json.value("time", "").size(), std::string("2027-01-04T12:00:00.000Z").size()) << lines[i];
  }

  // A rotation moves the file away; after SIGHUP the next lines go to a new one.
  const auto rotated = dir.path() / "access.log.1";
  // Renaming does not close the server's open file, so lines keep landing in the rotated one until
  // the log is reopened.
  std::filesystem::rename(log, rotated);
  server.signal(SIGHUP);
  std::vector<std::string> fresh;
  for (int i = 0; i < 100 && fresh.empty(); ++i) {  // the reopen is the writer's, a moment later
    // A request in every round, because the new file gets a line only from a reply logged after
    // the reopen.
    ASSERT_EQ(post(port, "f=cr").status, 200);
    fresh = linesOf(log);
    if (fresh.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(fresh.empty());
  EXPECT_NE(fresh.front().find("\"operation\":\"cr\""), std::string::npos) << fresh.front();
  // At least the four earlier lines; some "cr" lines may have been written before the reopen.
  EXPECT_GE(linesOf(rotated).size(), std::size(expected));
  EXPECT_TRUE(server.running()) << "SIGHUP does not stop the server";
  server.signal(SIGTERM);
  EXPECT_EQ(server.exitStatus(), 0);
}

}  // namespace
}  // namespace hog::server::test
