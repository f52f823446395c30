/*
 * Brings up SDL, the window, the renderer and the services in one constructor, then serves a frame
 * loop: pollInput gathers events, present copies the port into the window and waitForNextFrame
 * sleeps until the next deadline. Pointer positions and drawing go through the same letterbox sum,
 * so a click lands on what is shown under it. A failed start leaves its reason in error_, and the
 * early failures return before files_, web_ and device_ exist. A blocking question runs its own
 * event loop inside a frame and passes a quit on through quitPending_.
 */
#include "runtime/desktop/DesktopPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "BuildSettings.h"
#include "runtime/pictures/AssetPictures.h"
#include "runtime/pictures/AssetWorker.h"

namespace hog::desktop {
namespace {

constexpr const char* kTitle = "Hidden Objects";

// Where the port lies in an area of w x h, keeping its shape (black bars around).
SDL_FRect letterbox(int w, int h) {
  // The smaller ratio fits both sides. With a 960 x 640 port, 1920 x 1080 gives ratios 2 and
  // 1.6875, so the port takes 1620 x 1080 with bars of 150 left and right.
  const float scale = std::min(static_cast<float>(w) / kPortWidth, static_cast<float>(h) / kPortHeight);
  const float pw = kPortWidth * scale, ph = kPortHeight * scale;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

}  // namespace

std::string defaultStorageDir() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base;
  // An empty or relative XDG_DATA_HOME fails this test and is passed over. HOME=/home/me then
  // gives /home/me/.local/share/hog-hidden-objects, and the current folder serves when HOME is
  // unset or empty too.
  if (xdg && fs::path(xdg).is_absolute())
    base = xdg;
  else if (home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    base = fs::current_path();
  return (base / "hog-hidden-objects").string();
}

std::string assetsBesideProgram() {
  namespace fs = std::filesystem;
  char* base = SDL_GetBasePath();
  if (!base) return {};
  // SDL allocates the string, so it is copied into a path before being freed.
  const fs::path program(base);
  SDL_free(base);
  // The installed layout wins over the build tree. A program in /opt/hog/bin/ first tries
  // /opt/hog/share/hog; the error code keeps an unreadable folder from throwing.
  for (const fs::path& dir : {program / ".." / "share" / "hog", program / "assets"}) {
    std::error_code ec;
    if (fs::exists(dir / "rooms" / "order.json", ec)) return fs::weakly_canonical(dir, ec).string();
  }
  return {};
}

DesktopPlatform::DesktopPlatform(const DesktopOptions& options)
    : options_(options) {
  if (options_.assetDir.empty()) options_.assetDir = build::kAssetDir;
  if (options_.storageDir.empty()) options_.storageDir = defaultStorageDir();
  if (options_.headless) {
    // SDL chooses its drivers when it starts, so these must be set before stage_.start; the 1
    // overrides values already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // software rendering without a GL context
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // The sprite index is read (and its sheets checked) while SDL starts: both are on the way to the first frame.
  auto spritesRead = std::async(std::launch::async, [this] {
    sprites_.load(options_.assetDir, pictures::decodeAssetFile);
    return options_.requireAssets ? sprites_.checkSheets(pictures::checkAssetFile) : std::string();
  });
  error_ = stage_.start(options_.audio);
  // Returning here still waits for the reading thread, because a future from std::async blocks in
  // its destructor. The thread therefore never outlives sprites_ or options_.
  if (!error_.empty()) return;
  // The get() runs whether or not assets are required: sprites_ belongs to the other thread until
  // then, and drawWith below needs it loaded.
  if (const std::string missing = spritesRead.get(); options_.requireAssets) {
    error_ = missing.empty() ? sdl::SdlDraw::checkFonts(options_.assetDir) : missing;
    if (!error_.empty()) return;
  }

  const int scale = std::max(options_.windowScale, 1);
  const Uint32 flags = options_.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  stage_.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPortWidth * scale,
                                   kPortHeight * scale, flags);
  if (stage_.window) {
    // No vsync: waitForNextFrame paces the loop.
    const Uint32 kind = options_.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    SDL_Renderer*& renderer = stage_.renderer;
    renderer = SDL_CreateRenderer(stage_.window, -1, kind | SDL_RENDERER_TARGETTEXTURE);
    // A machine without accelerated drawing falls back to software. Render targets are asked for
    // both times, as the port is drawn into a texture before it reaches the window.
    if (!renderer) renderer = SDL_CreateRenderer(stage_.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  // Catches a failed window as well, since the renderer then stays null.
  if (!stage_.renderer) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  setWindowIcon();
  error_ = stage_.drawWith(options_.assetDir, sprites_);
  // A window decodes the sharper pictures beside the frame loop; a headless
  // run, at the frame that first needs one, so that it shows the same on any machine.
  if (stage_.backend && !options_.headless) stage_.backend->setSharpArt(std::make_unique<pictures::AssetWorker>());
  // A headless run's hidden window keeps its size: a dense one (--scale 2 or
  // more) shoots the port at twice its pixels, as such a window shows it.
  if (stage_.backend && options_.headless) fitPort();
  files_ = std::make_unique<sdl::StorageFiles>(options_.assetDir, options_.storageDir);
  // An earlier drawing error is kept, being the first cause.
  if (!files_->ok() && error_.empty()) error_ = "cannot create the storage folder " + options_.storageDir;
  web_ = std::make_unique<CurlWeb>(*stage_.backend);
  device_ = std::make_unique<DesktopDevice>(options_.isIos, !options_.headless);
  // The runner holds this pointer, so the platform must stay at its address while dialogs_ can
  // call it.
  if (!options_.headless) dialogs_.setModalRunner([this](const std::string& q) { return runModal(q); });
}

void DesktopPlatform::reportTo(std::function<void(const std::string&)> report) {
  if (files_) files_->reportTo(std::move(report));
}

void DesktopPlatform::releaseMemory() {
  stage_.backend->flushTextureCache();
  sprites_.releaseSheets();
}

// ---- window ------------------------------------------------------------------------

void DesktopPlatform::setWindowIcon() {
  Pixels icon;
  if (options_.headless || !pictures::decodeAssetFile(options_.assetDir + "/icons/icon-192.png", icon)) return;
  // The surface borrows the pixels of icon, with rows of w * 4 bytes, so icon must outlive it.
  // Freeing the surface leaves the pixels to icon.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.w, icon.h, 32, icon.w * 4, icon.bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(stage_.window, surface);
  SDL_FreeSurface(surface);
}

bool DesktopPlatform::togglesFullscreen(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

bool DesktopPlatform::fullscreen() const {
  return stage_.window && (SDL_GetWindowFlags(stage_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The desktop's own resolution, so that no display mode changes; present()
// letterboxes the port into whatever size the window has.
void DesktopPlatform::setFullscreen(bool on) {
  if (!stage_.window || options_.headless) return;
  SDL_SetWindowFullscreen(stage_.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DesktopPlatform::windowToPort(int wx, int wy, double& px, double& py) const {
  // Without a window the port's own size is used, which makes the mapping one to one.
  int w = kPortWidth, h = kPortHeight;
  if (stage_.window) SDL_GetWindowSize(stage_.window, &w, &h);
  const SDL_FRect box = letterbox(w, h);
  // In a 1920 x 1080 window, (960, 540) becomes (480, 320). A point on a bar falls outside the
  // port: x = 0 gives about -89, and nothing is clamped.
  px = (wx - box.x) * kPortWidth / box.w;
  py = (wy - box.y) * kPortHeight / box.h;
}

void DesktopPlatform::present() {
  if (options_.headless || !stage_.backend) return;
  // Drawing goes to the window again instead of a texture, and the whole of it is cleared so that
  // the bars hold no old pixels.
  SDL_SetRenderTarget(stage_.renderer, nullptr);
  SDL_SetRenderDrawColor(stage_.renderer, 0, 0, 0, 255);
  SDL_RenderClear(stage_.renderer);
  int w = 0, h = 0;
  // Output pixels, not window units: on a dense display the two differ, while mouse events come in
  // window units.
  SDL_GetRendererOutputSize(stage_.renderer, &w, &h);
  const SDL_FRect box = letterbox(w, h);
  SDL_RenderCopyF(stage_.renderer, stage_.backend->port(), nullptr, &box);
  SDL_RenderPresent(stage_.renderer);
}

// A window that shows the port at one and a half times its pixels or more
// draws it at twice them (the sharper pictures, texts at twice their size).
void DesktopPlatform::fitPort() {
  int w = kPortWidth, h = kPortHeight;
  SDL_GetRendererOutputSize(stage_.renderer, &w, &h);
  const SDL_FRect shown = letterbox(w, h);
  // For a 960 wide port the step lies at 1440 pixels shown: 1440 draws at twice the size, 1439 at
  // once.
  stage_.backend->setPortScale(shown.w >= kPortWidth * 1.5f ? 2 : 1);
}

void DesktopPlatform::waitForNextFrame() {
  if (options_.headless) return;
  const Uint64 period = SDL_GetPerformanceFrequency() / kFrameRate;
  const Uint64 now = SDL_GetPerformanceCounter();
  // At 60 frames a second a period is about 16.7 ms. With a deadline at 100 ms, arriving at 110
  // keeps the rhythm and aims for 116.7; arriving at 120 is over a period late, so counting
  // restarts there and no burst of short frames follows.
  if (nextFrameAt_ == 0 || now > nextFrameAt_ + period) nextFrameAt_ = now;  // first frame, or fell behind
  nextFrameAt_ += period;
  if (now < nextFrameAt_) SDL_Delay(static_cast<Uint32>((nextFrameAt_ - now) * 1000 / SDL_GetPerformanceFrequency()));
}

bool DesktopPlatform::runModal(const std::string& question) {
  // Taken before the card is first drawn, so that every pass can start from the game's picture and
  // cards do not pile up on each other.
  stage_.backend->saveBackdrop();
  while (true) {
    stage_.backend->restoreBackdrop();
    stage_.draw->setScreenSpace();
    DialogLayer::drawQuestionCard(*stage_.draw, question);
    stage_.draw->endFrame();
    present();
    SDL_Event e;
    // The timeout repaints about ten times a second even when no event comes.
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    double px = 0, py = 0;
    switch (e.type) {
      case SDL_QUIT:
        // This loop has consumed the quit event, so the flag carries it to pollInput, which
        // reports it from then on.
        quitPending_ = true;
        return false;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) return true;
        if (e.key.keysym.sym == SDLK_ESCAPE) return false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        windowToPort(e.button.x, e.button.y, px, py);
        if (DialogLayer::kConfirmButton.contains(px, py)) return true;
        if (DialogLayer::kCancelButton.contains(px, py)) return false;
        break;
      default:
        break;
    }
  }
}

// ---- input ------------------------------------------------------------------------

void DesktopPlatform::handleEvent(const SDL_Event& e, InputState& in) {
  double px = 0, py = 0;
  switch (e.type) {
    case SDL_QUIT:
      in.quit = true;
      break;
    case SDL_APP_LOWMEMORY:
      releaseMemory();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      appInBackground_ = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      appInBackground_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      // SDL also turns touches into mouse events. The finger cases below handle those, and without
      // this test a touch would count twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      windowToPort(e.motion.x, e.motion.y, px, py);
      pointer_.mouseMove(px, py);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      windowToPort(e.button.x, e.button.y, px, py);
      pointer_.mouseButton(e.button.button == SDL_BUTTON_RIGHT, e.type == SDL_MOUSEBUTTONDOWN, px, py);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = kPortWidth, h = kPortHeight;
      SDL_GetWindowSize(stage_.window, &w, &h);
      // Finger positions are fractions of the window: 0.5 across 1920 is 960. They are scaled to
      // window units first so that windowToPort can take them.
      windowToPort(static_cast<int>(e.tfinger.x * w), static_cast<int>(e.tfinger.y * h), px, py);
      const long long id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN) pointer_.fingerDown(id, px, py);
      else if (e.type == SDL_FINGERUP) pointer_.fingerUp(id, px, py);
      else pointer_.fingerMove(id, px, py);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // Only the direction is kept, so three notches count as one, and the last event of a frame
      // decides.
      if (y != 0) in.wheel = y > 0 ? 1 : -1;
      break;
    }
    case SDL_TEXTINPUT:
      // Appended, since one frame can bring several text events.
      in.typed += e.text.text;
      break;
    case SDL_KEYDOWN:
      // Tested before the other keys, so Alt+Enter does not also count as Enter. Repeats from a
      // held key are swallowed without toggling again.
      if (togglesFullscreen(e.key)) {
        if (!e.key.repeat) setFullscreen(!fullscreen());
        break;
      }
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: in.backKey = true; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: in.enterPressed = true; break;
        case SDLK_ESCAPE: in.escapePressed = true; break;
        default: break;
      }
      break;
    case SDL_KEYUP:
      switch (e.key.keysym.sym) {
        case SDLK_UP: in.upReleased = true; break;
        case SDLK_DOWN: in.downReleased = true; break;
        case SDLK_SPACE: in.spaceReleased = true; break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void DesktopPlatform::pollInput(InputState& in) {
  // Runs ahead of the headless return, so finished openers are collected in both modes.
  device_->reap();
  if (options_.headless) return;
  in = InputState{};
  in.quit = quitPending_;
  // Must come before the events are read, and the touches are taken only after the last of them.
  pointer_.newFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e, in);
  // After the events, so a resize sets the port's scale before this frame is drawn.
  fitPort();
  in.touch[0] = pointer_.touch(0);
  in.touch[1] = pointer_.touch(1);
  // These flags outlast the frame, because SDL reports only the changes.
  in.background = minimised_ || hidden_ || appInBackground_;
}

}  // namespace hog::desktop
