// The game in a browser: the browser's platform and the game the session
// core builds on it (app/SessionCore.h, as on a desktop), run by the
// browser's animation frames at 60 game frames a second. The page's address
// may carry the options a desktop takes on its command line: ?seed=N,
// server=URL, promo=URL, ad-fill=R, ad-load-frames=N, ios=1, log=1, and
// renderer=webgl or software (the drawing, chosen by the browser's graphics
// otherwise).
//
// For the page (app/web/page.js) and its tests: hog_state() (the headless
// runner's `state` JSON, as window.hogState()), hog_point_inside(KIND) (a
// point of the port inside the first live KIND, where the headless
// `tap-instance` taps, as window.hogPointInside(KIND)), hog_back() (the
// browser's Back), hog_set_in_front(0|1) (page hidden or shown, phone turned),
// hog_rooms_ahead() (the scene rooms of the coming levels, the next first:
// the order the page fetches their packs in), hog_time_frames(N) (N frames
// back to back, in ms, for the benchmark), hog_frame_times() (each frame's
// time since the last call, in ms, a JSON list of the last 3600 at most). The page says whether a room's
// files are in (Module.hogRoomReady): a room change waits until they are.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AssetNames.h"
#include "BuildSettings.h"
#include "app/SessionCore.h"
#include "runtime/FrameClock.h"
#include "runtime/pictures/AssetPictures.h"
#include "runtime/sdl/SdlDraw.h"
#include "runtime/sim/Script.h"
#include "runtime/web/BrowserPlatform.h"
#include "shell/GlobalState.h"
#include "shell/RunLayout.h"

namespace {

EM_JS(char*, hog_page_option, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

EM_JS(int, hog_browser_is_ios, (), {
  return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
         (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1) ? 1 : 0;
});

EM_JS(int, hog_room_ready, (const char* room), {
  return !Module.hogRoomReady || Module.hogRoomReady(UTF8ToString(room)) ? 1 : 0;
});

EM_JS(void, hog_page_event, (const char* what), {
  const name = UTF8ToString(what);
  if (Module.hogEvent) Module.hogEvent(name);
});

// The game could not start: the page says why (a file of the game missing or damaged, no renderer).
EM_JS(void, hog_page_failed, (const char* why), {
  const said = document.querySelector('#failed p');
  if (said) said.textContent = 'The game could not start: ' + UTF8ToString(why) + '.';
});

std::optional<std::string> pageOption(const char* name) {
  char* value = hog_page_option(name);
  if (!value) return std::nullopt;
  std::string text = value;
  std::free(value);
  return text;
}

std::optional<double> numberOption(const char* name) {
  const auto text = pageOption(name);
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An address of the local server's, as a path of the page's own origin: the
// server that serves the game serves the leaderboard and the promotion site.
std::string onThisOrigin(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t path = url.find('/', scheme + 3);
  return path == std::string::npos ? "/" : url.substr(path);
}

// The page's options: the game's, and the browser platform's.
hog::GameOptions gameOptions() {
  hog::GameOptions o;
  if (const auto n = numberOption("seed"); n && *n >= 0 && *n <= 4294967295.0 && *n == std::floor(*n))
    o.seed = static_cast<unsigned>(*n);
  o.echoLog = pageOption("log").has_value();
  o.leaderboardUrl = pageOption("server").value_or(onThisOrigin(hog::build::kLeaderboardUrl));
  o.promoUrl = pageOption("promo").value_or(onThisOrigin(hog::build::kPromoUrl));
  if (const auto fill = numberOption("ad-fill"); fill && *fill >= 0 && *fill <= 1) o.adFillRate = *fill;
  if (const auto frames = numberOption("ad-load-frames"); frames && *frames >= 0 && *frames <= 1e9)
    o.adLoadFrames = static_cast<int>(*frames);
  return o;
}

hog::web::BrowserOptions browserOptions() {
  hog::web::BrowserOptions o;
  const auto renderer = pageOption("renderer");
  if (renderer == "webgl") o.renderer = hog::web::Renderer::WebGl;
  if (renderer == "software") o.renderer = hog::web::Renderer::Software;
  o.isIos = pageOption("ios") ? pageOption("ios") == "1" : hog_browser_is_ios() != 0;
  return o;
}

struct WebGame {
  std::unique_ptr<hog::web::BrowserPlatform> platform;  // outlives the game
  hog::SessionCore core{gameOptions()};
  hog::FrameClock clock;
  bool inFront = true;
  bool mainScreenShown = false;
  std::vector<double> frameTimes;  // since hog_frame_times() last took them

  bool start();
  void frame();
  void refresh();
};

WebGame* app = nullptr;

bool WebGame::start() {
  const hog::web::BrowserOptions options = browserOptions();
  platform = std::make_unique<hog::web::BrowserPlatform>(options);
  std::string error = platform->error();
  if (error.empty()) error = core.readRooms(options.assetDir);
  if (error.empty())
    error = core.start(*platform, [](const std::string& room) { return hog_room_ready(room.c_str()) != 0; });
  if (error.empty()) return true;
  core.log().echo = true;
  core.log().line(error);
  hog_page_failed(error.c_str());
  return false;
}

void WebGame::frame() {
  const double start = emscripten_get_now();
  core.frame();
  if (frameTimes.size() < 3600) frameTimes.push_back(emscripten_get_now() - start);
  if (!mainScreenShown && core.game().roomName() == hog::rooms::Main_Screen) {
    mainScreenShown = true;
    hog_page_event("main-screen");
  }
}

// One display refresh: the game frames due, none while the page is not in front.
void WebGame::refresh() {
  if (!inFront) return;
  for (int due = clock.framesDue(emscripten_get_now()); due > 0 && !core.game().ended(); --due) frame();
  if (core.game().ended()) {
    emscripten_cancel_main_loop();
    hog_page_event("ended");
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hog_state() {
  static std::string json;
  json = app && app->core.started() ? hog::sim::stateJson(app->core.game()).dump() : "null";
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* hog_point_inside(const char* kind) {
  static std::string json;
  const auto p = app && app->core.started() ? hog::sim::pointInside(app->core.game(), kind) : std::nullopt;
  if (!p) return "null";
  const auto [x, y] = hog::sim::toPort(app->core.game(), p->first, p->second);
  json = nlohmann::json::array({x, y}).dump();
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* hog_rooms_ahead() {
  static std::string json;
  nlohmann::json rooms = nlohmann::json::array();
  if (app && app->core.started()) {
    hog::GlobalState ahead = app->core.game().state<hog::GlobalState>();
    const size_t band = ahead.run.random_level.size() - 1;  // levels of a band: each scene room once
    for (size_t n = 0; n < band; ++n, ++ahead.run.level) {
      const auto room = hog::roomForLevel(ahead);
      if (room && std::find(rooms.begin(), rooms.end(), *room) == rooms.end()) rooms.push_back(*room);
    }
  }
  json = rooms.dump();
  return json.c_str();
}

// A pack's files (a JSON list of paths under the asset folder) once the page
// has put them in place, checked as the start checked the files that were
// there: a damaged sheet or font stops the game, and the page names it. The
// game then draws with the faces that came (a fuller face for players'
// names) and plays the sounds and the tune that were missing.
EMSCRIPTEN_KEEPALIVE void hog_check_pack(const char* files) {
  if (!app || !app->core.started()) return;
  const nlohmann::json paths = nlohmann::json::parse(files, nullptr, false);
  if (!paths.is_array()) return;
  std::string why;
  bool fonts = false;
  for (const auto& path : paths) {
    const std::string file = path.is_string() ? path.get<std::string>() : std::string();
    const std::string place = "/assets/" + file;
    if (file.starts_with("sprites/") && file.ends_with(".png")) {
      if (const std::string fault = hog::pictures::checkAssetFile(place); !fault.empty()) why = place + " " + fault;
    } else if (file.ends_with(".ttf")) {
      fonts = true;
    }
    if (!why.empty()) break;
  }
  if (why.empty() && fonts) why = hog::sdl::SdlDraw::checkFonts("/assets");
  if (why.empty()) {
    if (fonts) app->platform->sdlDraw().reopenFonts();
    app->platform->sound().filesArrived();
    app->platform->sdlDraw().filesArrived();  // sharper copies among them are drawn from now on
    return;
  }
  app->core.log().echo = true;
  app->core.log().line(why);
  hog_page_failed(why.c_str());
  hog_page_event("failed");
  emscripten_cancel_main_loop();
}

EMSCRIPTEN_KEEPALIVE void hog_back() {
  if (app && app->platform) app->platform->backKey();
}

// The page hidden or shown, the phone turned: in the background the game
// stands still with its sounds held; one frame tells it at once, as the
// browser runs no animation frames for a hidden page (a frame in the
// background only holds the sounds, so it may come while another waits for
// the modal question's answer). Back in front it runs on from where it was.
EMSCRIPTEN_KEEPALIVE void hog_set_in_front(int inFront) {
  if (!app || !app->core.started() || app->inFront == (inFront != 0)) return;
  app->inFront = inFront != 0;
  app->platform->setInFront(app->inFront);
  if (app->inFront) app->clock.restart();
  else app->frame();
}

EMSCRIPTEN_KEEPALIVE const char* hog_frame_times() {
  static std::string json;
  json = app ? nlohmann::json(std::exchange(app->frameTimes, {})).dump() : "[]";
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE double hog_time_frames(int frames) {
  if (!app || !app->core.started()) return -1;
  const double start = emscripten_get_now();
  for (int i = 0; i < frames && !app->core.game().ended(); ++i) app->frame();
  hog::Pixels pixels;
  app->platform->sdlDraw().readPort(pixels);  // waits for the drawing to be done
  return emscripten_get_now() - start;
}

}  // extern "C"

int main() {
  app = new WebGame;  // lives as long as the page
  if (!app->start()) {
    hog_page_event("failed");
    return 1;
  }
  hog_page_event("started");
  emscripten_set_main_loop([] { app->refresh(); }, 0, 1);
  return 0;
}
