// The HTTP layer against careless and hostile clients: framing it refuses,
// bodies over the limit however they are sent, only the endpoint's exact
// path, a client that half-closes, deadlines for slow and idle clients,
// connection caps per client and in all, submission rate limits.
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

const std::string kPath(wire::kEndpoint);

std::string postRequest(const std::string& body, const std::string& extraHeaders = "",
                        const std::string& path = kPath + "?") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n" + extraHeaders +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string chunked(const std::string& body, std::size_t piece = 1000) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    std::string part = body.substr(at, piece);
    char size[20];
    std::snprintf(size, sizeof size, "%zx", part.size());
    out += std::string(size) + "\r\n" + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string chunkedRequest(const std::string& body) {
  return "POST " + kPath + "? HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body);
}

// A submission padded to `size` bytes.
std::string paddedSubmission(std::size_t size, long long player) {
  std::string body = submit("mi", "Pad", 5, player) + "&pad=";
  return body + std::string(size > body.size() ? size - body.size() : 0, 'x');
}

std::string hex(std::size_t n) {
  char text[20];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

// A request of the given line and headers, closing its connection.
std::string framed(const std::string& method, const std::string& target, const std::string& version,
                   const std::string& headers, const std::string& body) {
  return method + " " + target + " " + version + "\r\nConnection: close\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct RawCase {
  const char* what;
  std::string request;
  int status;
  bool stores;  // a record is made
};

TEST_F(ServerTest, RequestsAreFramedAsTheySay) {
  const std::string one = submit("mi", "Raw", 10, 1);
  const RawCase cases[] = {
      {"plain", postRequest(one), 200, true},
      {"chunked", chunkedRequest(one), 200, true},
      {"chunked, exactly 4096 bytes", chunkedRequest(paddedSubmission(4096, 1)), 200, true},
      {"chunked, 4097 bytes", chunkedRequest(paddedSubmission(4097, 1)), 413, false},
      {"chunked, 8000 bytes", chunkedRequest(paddedSubmission(8000, 1)), 413, false},
      {"chunked, 100 KiB", chunkedRequest(paddedSubmission(100'000, 1)), 413, false},
      {"Content-Length 4097", postRequest(paddedSubmission(4097, 1)), 413, false},
      {"two different Content-Length", postRequest(one, "Content-Length: 3\r\n"), 400, false},
      {"the same Content-Length twice", postRequest(one, "Content-Length: " + std::to_string(one.size()) + "\r\n"),
       400, false},
      {"Content-Length and chunked",
       "POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(one), 400, false},
      {"a coding other than chunked", postRequest(one, "Transfer-Encoding: gzip\r\n"), 400, false},
      {"another character for the dot", postRequest(one, "", "/alpha/Tessaly/myway/lbpdoXphp?"), 404, false},
      {"the dot escaped", postRequest(one, "", "/alpha/Tessaly/myway/lbpdo%2Ephp?"), 404, false},
      {"more path after", postRequest(one, "", kPath + "/x?"), 404, false},
      {"another case", postRequest(one, "", "/alpha/tessaly/myway/lbpdo.php?"), 404, false},
      {"a query string", postRequest(one, "", kPath + "?from=game"), 200, true},
      {"no query mark", postRequest(one, "", kPath), 200, true},
      {"an absolute target", postRequest(one, "", "http://127.0.0.1" + kPath + "?"), 200, true},
      {"an absolute target in capitals", postRequest(one, "", "HTTP://127.0.0.1:80" + kPath), 200, true},
      {"an absolute target of another path", postRequest(one, "", "http://127.0.0.1/elsewhere" + kPath), 404, false},
      {"no Host", framed("POST", kPath, "HTTP/1.1", "Content-Type: application/x-www-form-urlencoded\r\n", one), 400,
       false},
      {"no Host from HTTP/1.0", framed("POST", kPath, "HTTP/1.0", "Content-Type: application/x-www-form-urlencoded\r\n", one),
       200, true},
      {"two Host", postRequest(one, "Host: 127.0.0.2\r\n"), 400, false},
      {"a Host with a space", framed("POST", kPath, "HTTP/1.1", "Host: a b\r\nContent-Type: application/x-www-form-urlencoded\r\n", one),
       400, false},
      {"a Host with a path", framed("POST", kPath, "HTTP/1.1", "Host: a/b\r\nContent-Type: application/x-www-form-urlencoded\r\n", one),
       400, false},
      {"a Host with a bad port", framed("POST", kPath, "HTTP/1.1", "Host: a:8x\r\nContent-Type: application/x-www-form-urlencoded\r\n", one),
       400, false},
      {"a Host of an IPv6 address and port",
       framed("POST", kPath, "HTTP/1.1", "Host: [::1]:8765\r\nContent-Type: application/x-www-form-urlencoded\r\n", one), 200,
       true},
      {"an empty Host", framed("POST", kPath, "HTTP/1.1", "Host:\r\nContent-Type: application/x-www-form-urlencoded\r\n", one),
       200, true},
      {"the form's type in other letters",
       framed("POST", kPath, "HTTP/1.1", "Host: a\r\nContent-Type: Application/X-WWW-Form-URLencoded; Charset=UTF-8\r\n", one),
       200, true},
      {"HTTP/1.2, read as 1.1",
       framed("POST", kPath, "HTTP/1.2", "Host: a\r\nContent-Type: application/x-www-form-urlencoded\r\n", one), 200, true},
      {"chunk lines ending in a bare LF",
       "POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Transfer-Encoding: chunked\r\n\r\n" + hex(one.size()) + "\n" + one + "\n0\n\n", 400, false},
      {"a header ending in bare LFs", "POST " + kPath + "? HTTP/1.1\nHost: a\nContent-Length: 4\n\nf=cr", 400, false},
      {"a header of 10 KiB", postRequest(one, "X-Pad: " + std::string(10'000, 'p') + "\r\n"), 431, false},
      {"a broken request line", "POST\r\n\r\n", 400, false},
      {"a broken header", "POST " + kPath + " HTTP/1.1\r\nNo colon here\r\n\r\n", 400, false},
      {"Expect: 100-continue", postRequest(one, "Expect: 100-continue\r\n"), 100, true},
  };
  long long records = 0;
  for (const RawCase& c : cases) {
    RawClient client(server_.port());
    ASSERT_TRUE(client.send(c.request)) << c.what;
    std::string reply = client.readAll();
    EXPECT_EQ(statusOf(reply), c.status) << c.what << ":\n" << reply;
    if (c.request.find(" HTTP/1.2\r\n") != std::string::npos) {
      EXPECT_TRUE(reply.starts_with("HTTP/1.1 ")) << c.what << ":\n" << reply;
    }
    EXPECT_NE(reply.find("\r\nDate: "), std::string::npos) << c.what << ": no Date\n" << reply;
    if (c.status == 100) {
      EXPECT_NE(reply.find("\r\n\r\nHTTP/1.1 200 OK"), std::string::npos) << reply;
    }
    records += c.stores;
    EXPECT_EQ(text("f=cr"), std::to_string(records)) << c.what;
  }
}

TEST_F(ServerTest, AClientThatHalfClosesGetsItsAnswerOrNothingIsStored) {
  const std::string one = submit("mi", "Half", 10, 1);
  {
    RawClient whole(server_.port());
    whole.send(postRequest(one));
    whole.shutdownWrite();  // all sent: the answer still comes
    EXPECT_EQ(statusOf(whole.readAll()), 200);
  }
  EXPECT_EQ(text("f=cr"), "1");
  for (std::size_t cut : {std::size_t{20}, postRequest(one).size() - 3}) {
    RawClient half(server_.port());
    half.send(postRequest(one).substr(0, cut));
    half.shutdownWrite();  // stopped halfway: nothing done
    EXPECT_EQ(statusOf(half.readAll()), -1) << cut;
  }
  EXPECT_EQ(text("f=cr"), "1");
}

TEST_F(ServerTest, PipelinedRequestsAreEachAnswered) {
  std::string keepAlive = "POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 4\r\n\r\nf=cr";
  RawClient client(server_.port());
  client.send(keepAlive + keepAlive + postRequest("f=cr"));
  std::string replies = client.readAll();
  std::size_t count = 0;
  for (std::size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << replies;
}

// A server whose deadlines, caps and limits are short enough to watch.
class TightServerTest : public ::testing::Test {
 protected:
  static HttpLimits limits() {
    HttpLimits limits;
    limits.headerTime = 400ms;
    limits.keepAliveTime = 300ms;
    limits.bodyTime = 400ms;
    limits.requestsPerConnection = 3;
    limits.connections = 12;
    limits.connectionsPerAddress = 4;
    return limits;
  }
  // A player may send three submissions at once, an address five, and then
  // one an hour: however slowly a loaded machine runs a test, no share
  // comes back within it (the refill is RateLimiter's test, on its own
  // clock).
  static SubmissionLimits submissions() {
    constexpr double kPerHour = 1.0 / 3600;
    return {{kPerHour, 3}, {kPerHour, 5}};
  }
  ScratchDir dir_;
  LiveServer server_{dir_.path(), {}, {}, submissions(), limits()};
};

TEST_F(TightServerTest, SlowAndIdleClientsAreClosedAtTheirDeadlines) {
  auto closedIn = [](RawClient& client) {
    auto start = std::chrono::steady_clock::now();
    bool closed = client.closedWithin(3s);
    return closed ? std::chrono::steady_clock::now() - start : std::chrono::steady_clock::duration::max();
  };
  {
    RawClient idle(server_.port());  // connects and sends nothing
    EXPECT_LT(closedIn(idle), 1s);
  }
  {
    RawClient slow(server_.port());  // a header byte every 100 ms, never finished
    auto start = std::chrono::steady_clock::now();
    bool open = true;
    for (char c : postRequest("f=cr").substr(0, 40)) {
      open = slow.send(std::string(1, c)) && !slow.closedWithin(100ms);
      if (!open) break;
    }
    EXPECT_FALSE(open);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
  {
    RawClient stalled(server_.port());  // a header, then no body
    std::string request = postRequest("f=cr");
    stalled.send(request.substr(0, request.size() - 4));
    EXPECT_LT(closedIn(stalled), 1s);
  }
  {
    RawClient kept(server_.port());  // one request kept alive, then idle
    kept.send("POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 4\r\n\r\nf=cr");
    EXPECT_EQ(statusOf(kept.readReply()), 200);
    EXPECT_LT(closedIn(kept), 1s);
  }
  EXPECT_EQ(server_.post("f=cr").status, 200);
}

TEST_F(TightServerTest, AKeptConnectionEndsAfterItsRequests) {
  std::string request = "POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 4\r\n\r\nf=cr";
  RawClient client(server_.port());
  client.send(request + request + request + request);
  std::string replies = client.readAll();
  std::size_t count = 0;
  for (std::size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << replies;
  EXPECT_NE(replies.rfind("Connection: close"), std::string::npos);
}

TEST_F(TightServerTest, ConnectionsAreCappedPerClientAndInAll) {
  // A connection over a cap that sends its request is told to come back.
  auto expectRefused = [this](const char* from, const char* what) {
    RawClient over(server_.port(), from);
    ASSERT_TRUE(over.send(postRequest("f=cr"))) << what;
    std::string reply = over.readAll(2s);
    EXPECT_EQ(statusOf(reply), 503) << what << ":\n" << reply;
    EXPECT_NE(reply.find("Retry-After: 1"), std::string::npos) << what << ":\n" << reply;
  };
  // Four from 127.0.0.1 are its share.
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(server_.port()));
  std::this_thread::sleep_for(50ms);  // the server has taken them
  expectRefused("127.0.0.1", "a fifth from one client");
  // Another client still gets in, up to the cap of 12 in all.
  for (const char* from : {"127.0.0.2", "127.0.0.3"})
    for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(server_.port(), from));
  std::this_thread::sleep_for(50ms);
  expectRefused("127.0.0.4", "a thirteenth in all");
  // One over the cap that sends nothing is closed within a second.
  RawClient silent(server_.port(), "127.0.0.4");
  EXPECT_TRUE(silent.closedWithin(2s));
  // Once some go, new ones are taken again.
  held.resize(6);
  std::this_thread::sleep_for(100ms);
  RawClient again(server_.port(), "127.0.0.4");
  ASSERT_TRUE(again.send(postRequest("f=cr")));
  EXPECT_EQ(statusOf(again.readAll()), 200);
}

TEST_F(TightServerTest, SubmissionsPastTheRateGet429) {
  // Player 1 may send three at once; its address five.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server_.post(submit("mi", "A", 10 + i, 1)).status, 200) << i;
  EXPECT_EQ(server_.post(submit("mi", "A", 99, 1)).status, 429);
  EXPECT_EQ(server_.post(submit("mi", "B", 20, 2)).status, 200);
  RawClient over(server_.port());
  over.send(postRequest(submit("mi", "C", 30, 3)));
  std::string reply = over.readAll();
  EXPECT_EQ(statusOf(reply), 429) << reply;
  EXPECT_NE(reply.find("Retry-After: 1"), std::string::npos) << reply;
  // Another address has its own share; reads are never limited.
  RawClient other(server_.port(), "127.0.0.9");
  other.send(postRequest(submit("mi", "D", 40, 4)));
  EXPECT_EQ(statusOf(other.readAll()), 200);
  EXPECT_EQ(server_.post("f=cr").text, "5");
  EXPECT_EQ(server_.post("f=tr&l=10&gi=1").status, 200);
}

}  // namespace
}  // namespace hog::server::test

namespace hog::server::test {
namespace {

TEST(RequestRateTest, AClientPastItsRateWaitsAndOthersGoOn) {
  ScratchDir dir;
  HttpLimits limits;
  limits.requestsPerClient = {1.0 / 3600, 5};  // five at once, then one an hour
  LiveServer server(dir.path(), {}, {}, {}, limits);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(server.post("f=cr").status, 200) << i;

  // Over its rate: 429, and the next request on the connection is read only
  // about when the Retry-After has passed (half a second to one and a half).
  std::string keptAlive = "POST " + kPath + "? HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 4\r\n\r\nf=cr";
  RawClient flood(server.port());
  auto start = std::chrono::steady_clock::now();
  flood.send(keptAlive + keptAlive);
  std::string first = flood.readReply();
  auto firstTook = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(statusOf(first), 429) << first;
  EXPECT_NE(first.find("Retry-After: 1"), std::string::npos) << first;
  EXPECT_LT(firstTook, 500ms);
  std::string second = flood.readReply(3s);
  EXPECT_EQ(statusOf(second), 429) << second;
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);

  // Another address has its own share, files included.
  RawClient other(server.port(), "127.0.0.9");
  other.send(postRequest("f=cr"));
  EXPECT_EQ(statusOf(other.readAll()), 200);
  EXPECT_EQ(server.post("f=cr").status, 429);
  EXPECT_EQ(get(server.port(), "/promo/").status, 429);
}

}  // namespace
}  // namespace hog::server::test
