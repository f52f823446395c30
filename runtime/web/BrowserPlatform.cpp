#include "runtime/web/BrowserPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "runtime/pictures/AssetPictures.h"
#include "runtime/sdl/SdlDraw.h"
#include "runtime/web/BrowserDecoding.h"

namespace {

constexpr const char* kCanvas = "#canvas";

// Whether WebGL runs on a graphics processor (not a software emulation of one).
EM_JS(int, hog_webgl_on_gpu, (), {
  const gl = document.createElement('canvas').getContext('webgl', {failIfMajorPerformanceCaveat: true});
  if (!gl) return 0;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 0 : 1;
});

EM_JS(double, hog_page_width, (), { return document.documentElement.clientWidth || window.innerWidth; });
EM_JS(double, hog_page_height, (), { return document.documentElement.clientHeight || window.innerHeight; });

// The canvas's box on the page (centred by the page's style), and the unit the page's dialogs are sized in.
EM_JS(void, hog_place_canvas, (double w, double h), {
  const canvas = document.getElementById('canvas');
  canvas.style.width = w + 'px';
  canvas.style.height = h + 'px';
  document.documentElement.style.setProperty('--port-unit', (w / 960) + 'px');
});

}  // namespace

extern "C" {
// BrowserInput.js
void hog_listen_pointers(void* platform);
// BrowserAudio.js
void hog_listen_activation(void* platform);

// A finger (its touch identifier; the mouse -1, its right button -2) going
// down (0), moving (1) or up (2) at a point of the page, CSS pixels.
EMSCRIPTEN_KEEPALIVE void hog_pointer_event(void* platform, int kind, double finger, double x, double y) {
  using Kind = hog::web::BrowserPlatform::PointerEvent::Kind;
  static_cast<hog::web::BrowserPlatform*>(platform)->queue(kind == 0 ? Kind::Down : kind == 1 ? Kind::Move : Kind::Up,
                                                            static_cast<long long>(finger), x, y);
}

// The plays of a sound the page's speakers have been given.
EMSCRIPTEN_KEEPALIVE double hog_sounds_heard(void* platform, const char* name) {
  return static_cast<double>(static_cast<hog::web::BrowserPlatform*>(platform)->sound().heard(name));
}
}

namespace hog::web {

// The page's events, into the platform's queue: fingers and mouse from
// BrowserInput.js, the wheel and keys through emscripten's html5 callbacks.
struct BrowserEvents {
  static EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void* self) {
    auto& p = *static_cast<BrowserPlatform*>(self);
    if (e->deltaY != 0) p.keys_.wheel = e->deltaY < 0 ? 1 : -1;
    return EM_TRUE;
  }

  static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& p = *static_cast<BrowserPlatform*>(self);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const auto is = [&](const char* name) { return std::strcmp(e->key, name) == 0; };
    if (is("Backspace") || is("Escape")) {
      if (down && !e->repeat) p.keys_.backKey = true;
    } else if (is("Enter")) {
      if (down && !e->repeat) p.keys_.enterPressed = true;
    } else if (is("ArrowUp")) {
      if (!down) p.keys_.upReleased = true;
    } else if (is("ArrowDown")) {
      if (!down) p.keys_.downReleased = true;
    } else if (is(" ")) {
      if (!down) p.keys_.spaceReleased = true;
    } else {
      return EM_FALSE;
    }
    return EM_TRUE;
  }
};

BrowserPlatform::BrowserPlatform(const BrowserOptions& options)
    : options_(options), files_(options.assetDir), device_(options.isIos) {
  // SDL must never hand the frame back to the browser itself (our frame is the browser's
  // animation frame), nor take the page's keys (the dialogs' fields need them).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  error_ = stage_.start(true);
  if (!error_.empty()) return;

  software_ = options.renderer == Renderer::Software || (options.renderer == Renderer::Auto && !hog_webgl_on_gpu());
  stage_.window = SDL_CreateWindow("Hidden Objects", 0, 0, kPortWidth, kPortHeight, 0);
  const Uint32 kind = software_ ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (stage_.window) stage_.renderer = SDL_CreateRenderer(stage_.window, -1, kind | SDL_RENDERER_TARGETTEXTURE);
  if (!stage_.renderer) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  // The game's own files that are here, as the desktop checks them before its
  // window opens; sheets and fonts not here yet come in the packs after the
  // main screen and are checked as their pack arrives (app/web, hog_check_pack).
  sprites_.load(options_.assetDir, pictures::decodeAssetFile);
  error_ = sprites_.checkSheets([](const std::string& path) {
    return std::filesystem::exists(path) ? pictures::checkAssetFile(path) : std::string();
  });
  if (error_.empty()) error_ = sdl::SdlDraw::checkFonts(options_.assetDir);
  if (error_.ends_with(".ttf is missing")) error_.clear();
  if (!error_.empty()) return;
  error_ = stage_.drawWith(options_.assetDir, sprites_);
  stage_.backend->setSharpArt(std::make_unique<BrowserAssetDecoding>());  // beside the frames, as a window's thread
  web_ = std::make_unique<FetchWeb>(*stage_.backend);
  listen();
  fitCanvas();
}

BrowserPlatform::~BrowserPlatform() {
  emscripten_html5_remove_all_event_listeners();
}

void BrowserPlatform::listen() {
  hog_listen_pointers(this);
  hog_listen_activation(this);
  emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, &BrowserEvents::wheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &BrowserEvents::key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &BrowserEvents::key);
}

void BrowserPlatform::queue(PointerEvent::Kind kind, long long finger, double clientX, double clientY) {
  if (canvas_.right <= canvas_.left || canvas_.bottom <= canvas_.top) return;
  const double x = (clientX - canvas_.left) * kPortWidth / (canvas_.right - canvas_.left);
  const double y = (clientY - canvas_.top) * kPortHeight / (canvas_.bottom - canvas_.top);
  events_.push_back({kind, finger, x, y});
}

void BrowserPlatform::apply(const PointerEvent& e) {
  const bool down = e.kind != PointerEvent::Up;
  switch (e.finger) {
    case kMouse:
      if (e.kind == PointerEvent::Move) pointer_.mouseMove(e.x, e.y);
      else pointer_.mouseButton(false, down, e.x, e.y);
      break;
    case kRightButton:
      pointer_.mouseButton(true, down, e.x, e.y);
      break;
    default:
      if (e.kind == PointerEvent::Down) pointer_.fingerDown(e.finger, e.x, e.y);
      else if (e.kind == PointerEvent::Move) pointer_.fingerMove(e.finger, e.x, e.y);
      else pointer_.fingerUp(e.finger, e.x, e.y);
  }
}

void BrowserPlatform::pollInput(InputState& in) {
  in = keys_;
  in.backKey = keys_.backKey || back_;
  keys_ = InputState{};
  back_ = false;
  in.background = !inFront_;
  stage_.backend->setPortScale(portScale_);

  pointer_.newFrame();
  std::set<long long> landed;  // fingers that went down in this frame
  while (!events_.empty()) {
    const PointerEvent e = events_.front();
    if (e.kind == PointerEvent::Up && landed.count(e.finger)) break;  // lifts in a later frame
    events_.pop_front();
    apply(e);
    if (e.kind == PointerEvent::Down) landed.insert(e.finger);
  }
  in.touch[0] = pointer_.touch(0);
  in.touch[1] = pointer_.touch(1);

  SDL_Event e;
  while (SDL_PollEvent(&e)) {}  // SDL's own view of the page's events is not used
}

void BrowserPlatform::fitCanvas() {
  const double w = hog_page_width(), h = hog_page_height(), ratio = emscripten_get_device_pixel_ratio();
  if (w == pageW_ && h == pageH_ && ratio == ratio_) return;
  pageW_ = w;
  pageH_ = h;
  ratio_ = ratio;
  const double scale = std::min(w / kPortWidth, h / kPortHeight);
  const double cw = std::floor(kPortWidth * scale), ch = std::floor(kPortHeight * scale);
  hog_place_canvas(cw, ch);
  canvas_ = {(w - cw) / 2, (h - ch) / 2, (w + cw) / 2, (h + ch) / 2};
  // On WebGL the canvas's own pixels are the screen's, and a dense one draws
  // the port at twice its pixels (docs/assets.md); in software, the port's
  // own (at twice, a frame would cost the processor four times as much).
  if (software_) return;
  portScale_ = cw * ratio >= kPortWidth * 1.5 ? 2 : 1;
  SDL_SetWindowSize(stage_.window, std::max(1, static_cast<int>(std::lround(cw * ratio))),
                    std::max(1, static_cast<int>(std::lround(ch * ratio))));
}

// The port fills the canvas, which has its shape: nothing around it to clear.
void BrowserPlatform::present() {
  fitCanvas();
  SDL_SetRenderTarget(stage_.renderer, nullptr);
  SDL_RenderCopy(stage_.renderer, stage_.backend->port(), nullptr, nullptr);
  SDL_RenderPresent(stage_.renderer);
}

void BrowserPlatform::setInFront(bool inFront) { inFront_ = inFront; }

}  // namespace hog::web
