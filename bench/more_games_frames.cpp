// Frame times of the More Games page, whatever its pictures: the whole
// headless game against a promotion site on the loopback address, each
// frame timed from input to drawn port. The floor is the same page before
// its list arrives, measured in the same run; the bound is two frames.
//
//   bench_more_games_frames [screenshot.png]   (the hostile page, once shown)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "ads/MoreGamesController.h"
#include "tests/harness/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string corpus(const std::string& name) {
  // Read in binary and byte for byte, since damaged pictures must reach the game unchanged; a file
  // that cannot be opened gives an empty string.
  std::ifstream in(std::string(HOG_SOURCE_DIR) + "/fuzz/corpus/web_picture/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The title serves as the description too, and both arguments go in unescaped, so they must hold
// no markup of their own.
std::string game(const std::string& title, const std::string& image) {
  return "<game><gameName>" + title + "</gameName><gameDescription>" + title +
         " in a few words</gameDescription><gameImage>" + image +
         "</gameImage><gameURL>market://details?id=x</gameURL><gamePrice>Free</gamePrice></game>";
}

// The promotion site: fixed files; the page itself waits until `open`.
class Site {
 public:
  explicit Site(std::map<std::string, std::string> files) : files_(std::move(files)) {
    server_.Get(R"(/promo/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      // The part after /promo/ is the key into the files: /promo/img/rgba.png looks up
      // "img/rgba.png".
      const std::string path = req.matches[1];
      // Only the page is held back, never a picture. The wait ends after 5000 sleeps of at least 1
      // ms even if `open_` stays false, so the floor has to be measured within about five seconds.
      if (path.ends_with(".htm"))
        for (int i = 0; i < 5000 && !open_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto file = files_.find(path);
      if (file == files_.end()) res.status = 404;
      else res.set_content(file->second, "application/octet-stream");
    });
    // Bound before the thread starts, so `port_` is already set when url() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Site() {
    // Set first so that a handler still holding the page leaves its loop; otherwise the shutdown
    // would have to wait for it.
    open_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/promo/"; }
  // Atomic because main sets it while a server thread polls it.
  std::atomic<bool> open_{false};

 private:
  std::map<std::string, std::string> files_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Figures {
  std::vector<double> ms;
  double median() const { return at(0.5); }
  double p99() const { return at(0.99); }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  // Sorts a copy and rounds the rank down, without interpolating: of 120 samples, 0.99 * 119 =
  // 117.81 picks index 117, so the two slowest frames lie above p99.
  double at(double q) const {
    if (ms.empty()) return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
  }
};

// Runs frames, 1 ms apart (answers and decodes go on meanwhile), until the
// condition holds, then `after` more; every frame timed.
template <class Done>
void timeFrames(hog::test::Scenario& s, Figures& out, Done done, int after) {
  // Reaching the deadline is not reported here; the caller has to check for itself that the
  // condition came true.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int more = after; more > 0 && Clock::now() < deadline;) {
    const auto start = Clock::now();
    s.wait(1);
    out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Frames before the condition holds are recorded as well but do not count towards `after`.
    if (done()) --more;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string games = game("Lantern Harbor", "img/svg-behind-jpeg-header.jpg") +
                      game("Pebble Pilots", "img/idat-length-bit-flipped.png");
  for (const char* title : {"Tidewater", "Copper Kite", "Orchard Lane", "Fern Hollow"})
    games += game(title, "img/large-4096.png");
  games += game("Quill Street", "img/rgba.png");
  // Declared before the scenario, so it is destroyed after it and the game never outlives its
  // server.
  Site site({{"more_games_latest_play.htm", "<moreGames>" + games + "</moreGames>"},
             {"img/svg-behind-jpeg-header.jpg", corpus("svg-behind-jpeg-header.jpg")},
             {"img/idat-length-bit-flipped.png", corpus("idat-length-bit-flipped.png")},
             {"img/large-4096.png", corpus("large-4096.png")},
             {"img/rgba.png", corpus("rgba.png")}});

  hog::test::ScenarioOptions options;
  options.promoUrl = site.url();
  hog::test::Scenario s(options);
  s.gotoRoom("More_Games");
  // Looked up afresh on each call and possibly null, hence the test before each use.
  const auto page = [&] { return s.game().first<hog::MoreGamesController>("oMoreGames"); };

  Figures floor, hostile;
  timeFrames(s, floor, [] { return true; }, 120);  // the page has not answered yet
  site.open_ = true;
  // Recording starts as the page is released, so frames during the downloads count towards the
  // maximum too.
  timeFrames(s, hostile, [&] { return page() && page()->listVisible() && s.game().web().pending() == 0; }, 120);
  // Taken after both measurements, so its cost enters no figure.
  if (argc > 1) s.screenshot(argv[1]);

  const double base = floor.median();
  // Two frames in milliseconds; a rate of 50 would give 40.
  const double bound = 2000.0 / hog::kFrameRate;
  std::printf("More Games page, headless (software renderer), frame times in ms\n");
  std::printf("%-58s %6s %7s %7s %7s %10s\n", "", "frames", "median", "p99", "max", "max/floor");
  const auto row = [&](const char* what, const Figures& f) {
    std::printf("%-58s %6zu %7.2f %7.2f %7.2f %10.1f\n", what, f.ms.size(), f.median(), f.p99(), f.max(),
                f.max() / base);
  };
  row("floor: the page before its list arrives", floor);
  row("a fake-JPEG SVG, a flipped-bit PNG, 4 x 4096x4096 PNGs", hostile);
  std::printf("%-58s %6s %7s %7s %7.2f %10.1f\n", "bound: two frames", "", "", "", bound, bound / base);
  const bool shown = page() && page()->listVisible();
  std::printf("list shown: %s; worst frame %s the bound\n", shown ? "yes" : "NO",
              hostile.max() <= bound ? "within" : "OVER");
  // A page that never showed its list fails however quick its frames were.
  return shown && hostile.max() <= bound ? 0 : 1;
}
