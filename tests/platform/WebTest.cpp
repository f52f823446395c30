// Asynchronous HTTP against a server of our own on the loopback address.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "tests/harness/HeldPort.h"
#include "tests/pictures/Corpus.h"
#include "tests/platform/PlatformFixture.h"

namespace hog::test {
namespace {

using namespace std::chrono_literals;

// Runs the platform's asynchronous HTTP client against an httplib server that listens on a
// loopback port from a thread of its own. SetUp registers the routes before that thread starts. A
// test starts requests, keeps the ids they return, and calls settle(), which polls until nothing
// is pending and gathers text answers in results and pictures in images, to be matched by id.
// Handlers run on the server's side and share stopping_, png_ and the record of the last post with
// the test. TearDown must end the slow handler, stop the server and join the thread, in that
// order.
class Web : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    png_ = makePng("served.png");
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      received_ = req.body;
      contentType_ = req.get_header_value("Content-Type");
      res.set_content("got " + std::to_string(req.body.size()), "text/plain");
    });
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back for up to 300 x 10 ms = 3 s: far beyond the 200 ms timeout one test
      // sets, yet within the 5 s of settle(). Raising stopping_ ends the wait within about one 10
      // ms sleep.
      for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      // One byte over the cap, the smallest body that must be refused.
      res.set_content(std::string(hog::Web::kMaxTextBytes + 1, 'x'), "text/plain");
    });
    server_.Get("/chunked-huge", [](const httplib::Request&, httplib::Response& res) {
      // httplib calls the provider again and again with the number of bytes sent so far. It writes
      // blocks of 64 KiB until that passes twice the cap, so the client has to count for itself:
      // no length is announced. A failed write, as when the client hangs up, ends the answer.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset > 2 * hog::Web::kMaxTextBytes) {
          sink.done();
          return true;
        }
        const std::string block(64 * 1024, 'y');
        return sink.write(block.data(), block.size());
      });
    });
    server_.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_, "image/png");
    });
    server_.Get("/picture.gif", [](const httplib::Request&, httplib::Response& res) {
      // A whole 1 x 1 GIF: a picture, but not one of the kinds the game takes from the web.
      res.set_content(std::string("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;", 35),
                      "image/gif");
    });
    server_.Get("/not-a-picture.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>moved</html>", "image/png");
    });
    // Hostile pictures: an SVG behind a JPEG header, a PNG chunk length with a
    // flipped bit, and the largest picture taken, slow to decode.
    for (const char* name : {"svg-behind-jpeg-header.jpg", "idat-length-bit-flipped.png", "large-4096.png"}) {
      // The picture is captured by value, as the handler runs long after the loop has ended.
      server_.Get(std::string("/") + name, [picture = corpusPicture(name)](const httplib::Request&, httplib::Response& res) {
        res.set_content(picture, "image/png");
      });
    }
    server_.set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    // Binding before the thread starts makes the port known to url() and lets the system choose a
    // free one; a failure gives a port that is not positive and stops the set-up here.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 500 x 2 ms = 1 s for the server to run.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  void TearDown() override {
    stopping_ = true;
    server_.stop();
    // The thread is not joinable if the set-up stopped before starting it.
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Polls as the frame loop does until nothing is pending (at most 5 seconds).
  void settle() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (platform->web().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
      platform->web().poll(results, images);
      std::this_thread::sleep_for(2ms);
    }
    // Polls once more, so that a call with nothing pending still collects. Running into the
    // deadline is no failure here; the caller notices the missing result.
    platform->web().poll(results, images);
  }
  // Gives the first result with this id, or nullptr if none has come. The pointer goes into the
  // vector, so another poll may invalidate it.
  const WebResult* result(int id) const {
    for (const WebResult& r : results)
      if (r.id == id) return &r;
    return nullptr;
  }

  std::vector<WebResult> results;
  std::vector<ImageLoaded> images;

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string png_;
  // Atomic because the test's thread sets it while a handler reads it.
  std::atomic<bool> stopping_{false};
  std::string received_, contentType_;
};

TEST_F(Web, PostsAFormBodyByteForByte) {
  std::string body = "name=Ann%20Lee&score=1250&x=";
  // Adds each byte value but zero, raw, to the 28 characters above: 283 bytes, so the answer reads
  // "got 283". The %20 must also arrive as it stands, not escaped a second time.
  for (int c = 1; c < 256; ++c) body += static_cast<char>(c);
  const int id = platform->web().postForm(url("/echo"), body);
  EXPECT_EQ(platform->web().pending(), 1);
  settle();
  ASSERT_NE(result(id), nullptr);
  EXPECT_EQ(result(id)->status, 0);
  EXPECT_EQ(result(id)->httpStatus, 200);
  EXPECT_EQ(result(id)->text, "got " + std::to_string(body.size()));
  EXPECT_EQ(received_, body);
  EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");
}

// What a GET must report: status is 0 for success and -1 for failure, httpStatus the code of the
// last answer received.
struct GetCase {
  const char* path;
  int status, httpStatus;
  const char* text;  // nullptr: not checked
};

TEST_F(Web, GetsAnswerWithStatusCodeAndBody) {
  const GetCase cases[] = {
      {"/hello", 0, 200, "hi"},
      {"/missing", -1, 404, "no such page"},  // the body of a failure is kept
      {"/to-hello", 0, 200, "hi"},            // a redirect is followed
      {"/to-file", -1, 302, nullptr},         // but never to another scheme
      {"/huge", -1, 200, nullptr},            // over the size cap
      {"/chunked-huge", -1, 200, nullptr},    // over the cap without a length given
  };
  std::vector<int> ids;
  // All requests are started before the first poll, so answers may come in any order; ids[i] ties
  // each one to cases[i].
  for (const GetCase& c : cases) ids.push_back(platform->web().get(url(c.path)));
  settle();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    const WebResult* r = result(ids[i]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->status, cases[i].status);
    EXPECT_EQ(r->httpStatus, cases[i].httpStatus);
    if (cases[i].text) {
      EXPECT_EQ(r->text, cases[i].text);
    }
    // Holds for the refused bodies too, whose text is not compared above.
    EXPECT_LE(r->text.size(), hog::Web::kMaxTextBytes);
  }
  EXPECT_EQ(platform->web().pending(), 0);
}

TEST_F(Web, FailsWithoutAServerOrAUsableAddress) {
  const hog::test::HeldPort closed;  // nothing listens there
  const int refused = platform->web().get("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
  const int badScheme = platform->web().get("file:///etc/hostname");
  const int empty = platform->web().postForm("", "a=1");
  settle();
  // Even a request that cannot be sent gets an id and reports through poll. Its httpStatus is 0,
  // as no HTTP answer came, unlike the refused redirect with its 302.
  for (int id : {refused, badScheme, empty}) {
    ASSERT_NE(result(id), nullptr) << id;
    EXPECT_EQ(result(id)->status, -1);
    EXPECT_EQ(result(id)->httpStatus, 0);
  }
}

TEST_F(Web, GivesUpAfterTheTimeout) {
  // Set before the request starts. Without it /slow would answer with 200 after 3 s, before
  // settle() gives up.
  platform->web().setTimeoutMs(200);
  const int id = platform->web().get(url("/slow"));
  settle();
  ASSERT_NE(result(id), nullptr);
  EXPECT_EQ(result(id)->status, -1);
  EXPECT_EQ(result(id)->httpStatus, 0);
}

TEST_F(Web, PollingNeverWaitsForTheServer) {
  const int id = platform->web().get(url("/slow"));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) platform->web().poll(results, images);
  // A single poll that waited for /slow would take about 3 s and break this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(result(id), nullptr);
  EXPECT_EQ(platform->web().pending(), 1);
}

TEST_F(Web, LoadsPicturesAndRefusesWhatIsNotAPicture) {
  const int good = platform->web().loadPicture(url("/picture.png"));
  const int large = platform->web().loadPicture(url("/large-4096.png"));
  // Each fails for another reason: HTML labelled as PNG, a 404, a kind not taken, and two damaged
  // or disguised files. The label image/png is thus not enough to be accepted.
  const std::vector<int> refused = {
      platform->web().loadPicture(url("/not-a-picture.png")),
      platform->web().loadPicture(url("/missing")),
      platform->web().loadPicture(url("/picture.gif")),
      platform->web().loadPicture(url("/svg-behind-jpeg-header.jpg")),
      platform->web().loadPicture(url("/idat-length-bit-flipped.png")),
  };
  EXPECT_FALSE(recorder().pictureExists(good));  // not before it arrived
  settle();
  std::vector<int> ids;
  for (const ImageLoaded& image : images) ids.push_back(image.id);
  // Pictures arrive in no fixed order, so both lists are sorted; comparing them whole also catches
  // a missing or doubled report.
  std::sort(ids.begin(), ids.end());
  std::vector<int> asked = refused;
  asked.insert(asked.end(), {good, large});
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(ids, asked);  // each reported once
  for (const ImageLoaded& image : images) {
    const bool shown = image.id == good || image.id == large;
    EXPECT_EQ(image.status, shown ? 0 : -1) << image.id;
    EXPECT_EQ(recorder().pictureExists(image.id), shown);
  }
  // Picture loads, failed ones included, report through images alone.
  EXPECT_TRUE(results.empty());

  // The picture draws as it was served.
  hog::Draw& draw = platform->draw();
  // The blue ground differs from both colours checked below, so a picture left undrawn would show.
  draw.beginFrame(kBlue);
  draw.setScreenSpace();
  draw.picture(good, 0, 0, -1, -1);
  draw.endFrame();
  Pixels port;
  ASSERT_TRUE(platform->sdlDraw().readPort(port));
  auto at = [&](int x, int y) { return Color{port.rgba[(y * port.w + x) * 4], port.rgba[(y * port.w + x) * 4 + 1],
                                             port.rgba[(y * port.w + x) * 4 + 2]}; };
  EXPECT_EQ(at(200, 200), (Color{0, 200, 0}));
  EXPECT_EQ(at(10, 630), (Color{255, 0, 255}));  // pictures from the web keep every colour
}

TEST_F(Web, APictureFreedBeforeItIsShownIsReportedAsFailed) {
  const int large = platform->web().loadPicture(url("/large-4096.png"));
  while (platform->web().pending() > 0 && images.empty()) {
    platform->web().poll(results, images);
    // Polls by hand instead of settle(), to free the picture between two polls, once its id is
    // reserved but before its load is reported.
    if (platform->sdlDraw().pictureReserved(large)) recorder().freePicture(large);
    std::this_thread::sleep_for(1ms);
  }
  // Polls on after the report, so that a second one would show in the count below.
  settle();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].id, large);
  EXPECT_EQ(images[0].status, -1);
  EXPECT_FALSE(platform->sdlDraw().pictureReserved(large));
  EXPECT_EQ(platform->web().pending(), 0);
}

}  // namespace
}  // namespace hog::test
