#include "app/Session.h"

#include <future>

#include "BuildSettings.h"

namespace hog {
namespace {

// The game as the session runs it: what it drew and played kept (tests and
// headless runs ask for them).
GameOptions recorded(GameOptions options) {
  options.record = true;
  return options;
}

}  // namespace

Session::Session(const SessionOptions& options) : options_(options), core_(recorded(options)) {
  desktop::DesktopOptions po;
  po.headless = options.headless;
  po.audio = !options.headless;  // a headless run is silent: its plays are only recorded
  po.assetDir = options.assetDir.empty() ? build::kAssetDir : options.assetDir;
  po.storageDir = options.dataDir;
  po.isIos = options.ios;
  po.windowScale = options.windowScale;
  po.requireAssets = true;
  // The rooms are read while the platform starts.
  auto roomsRead = std::async(std::launch::async, [&] { return core_.readRooms(po.assetDir); });
  platform_ = std::make_unique<desktop::DesktopPlatform>(po);
  if (!platform_->ok()) {
    error_ = platform_->error();
    return;
  }
  error_ = roomsRead.get();
  if (error_.empty()) error_ = core_.start(*platform_);
}

void Session::frame() {
  if (options_.headless) game().frame(scripted_.next());
  else core_.frame();
}

void Session::runWindow() {
  while (!game().ended()) {
    frame();
    platform_->waitForNextFrame();
  }
}

}  // namespace hog
