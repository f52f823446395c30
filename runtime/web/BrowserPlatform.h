// The platform under the game in a browser. SDL2, built for the web, draws
// on the page's canvas and plays the sounds; the page's touch, mouse, keys
// and wheel make the frame's input; the browser's fetch, IndexedDB and tabs
// serve the rest (FetchWeb, BrowserFiles, BrowserDevice), and the page's
// dialogs (HtmlDialogs). The game in a browser (app/web) builds the game on
// it.
//
// Input: each finger is a touch point (the first and second finger of the
// game, in the order they came down); a mouse is the first finger, with the
// desktop's right-button stand-in for a second one. A finger's lift reaches
// the game at the earliest in the frame after the one that saw it land, so
// a quick tap is one frame held, as on a phone. Backspace, Escape and the
// browser's Back (history) are the phone's Back key.
//
// Sound: the page's audio starts suspended and runs from the first user
// activation (the end of a touch, a click, a key) on, and again from the
// first one after the browser suspended it (BrowserAudio.js).
//
// Drawing: on WebGL where the browser has a graphics processor, the canvas's
// pixels the screen's own (sharp on high-density screens); where WebGL would
// only be emulated on the processor (a browser without one, as in the
// tests), SDL's software renderer, the desktop's headless one, draws the
// port on a canvas of the port's size that the page scales. The canvas
// fills the page letterboxed at the port's shape.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "runtime/Platform.h"
#include "runtime/PortDraw.h"
#include "runtime/Services.h"
#include "runtime/Sprites.h"
#include "runtime/sdl/PointerInput.h"
#include "runtime/sdl/SdlStage.h"
#include "runtime/web/BrowserDevice.h"
#include "runtime/web/BrowserFiles.h"
#include "runtime/web/FetchWeb.h"
#include "runtime/web/HtmlDialogs.h"

namespace hog::web {

enum class Renderer { Auto, WebGl, Software };

struct BrowserOptions {
  std::string assetDir = "/assets";  // the bundle's packed files
  Renderer renderer = Renderer::Auto;
  bool isIos = false;                // the device says it is an iOS one
};

class BrowserPlatform : public Platform {
 public:
  explicit BrowserPlatform(const BrowserOptions& options);
  ~BrowserPlatform() override;

  Sprites& sprites() override { return sprites_; }
  PortDraw& draw() override { return *stage_.draw; }  // the game's drawing, over the SDL backend
  sdl::SdlDraw& sdlDraw() { return *stage_.backend; }
  sdl::SdlSound& sound() override { return *stage_.sound; }
  BrowserFiles& files() override { return files_; }
  FetchWeb& web() override { return *web_; }
  HtmlDialogs& dialogs() override { return dialogs_; }
  BrowserDevice& device() override { return device_; }
  void reportTo(std::function<void(const std::string&)>) override {}  // the browser's storage tells nothing
  bool software() const { return software_; }  // SDL's software renderer draws

  // A finger of the page (kMouse, kRightButton or a touch identifier) at a
  // point of the page, CSS pixels; the frames to come read it.
  struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    long long finger;
    double x, y;  // port pixels
  };
  static constexpr long long kMouse = -1, kRightButton = -2;
  void queue(PointerEvent::Kind kind, long long finger, double clientX, double clientY);

  // The input of the frame about to run.
  void pollInput(InputState& in) override;
  // The port on the canvas (refitted when the page's size changed).
  void present() override;
  // The phone's Back key, from the browser's history.
  void backKey() { back_ = true; }
  // The page in front or not (hidden, or a phone held upright): the frame's
  // input says whether the game is in the background (see Game::frame).
  void setInFront(bool inFront);

 private:
  void listen();
  void fitCanvas();
  void apply(const PointerEvent& e);

  BrowserOptions options_;
  bool software_ = false;
  Sprites sprites_;
  sdl::SdlStage stage_;
  std::unique_ptr<FetchWeb> web_;
  BrowserFiles files_;
  BrowserDevice device_;
  HtmlDialogs dialogs_;

  sdl::PointerInput pointer_;
  std::deque<PointerEvent> events_;
  InputState keys_;           // keys and wheel since the last frame
  bool back_ = false;
  bool inFront_ = true;
  double pageW_ = 0, pageH_ = 0, ratio_ = 0;
  int portScale_ = 1;  // the port's pixels to a unit, for the canvas's pixels
  Rect canvas_;               // the canvas on the page, CSS pixels

  friend struct BrowserEvents;
};

}  // namespace hog::web
