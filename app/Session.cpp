#include "app/Session.h"

#include <future>

#include "BuildSettings.h"
#include "app/GameKinds.h"
#include "shell/GlobalState.h"

namespace hog {

Session::Session(const SessionOptions& options) : options_(options) {
  if (options.seed) random_.setFixedSeed(*options.seed);
  else random_.randomize();
  log_.echo = options.echoLog;
  registerGameKinds(registry_);

  desktop::DesktopOptions po;
  po.headless = options.headless;
  po.audio = !options.headless;  // a headless run is silent: its plays are only recorded
  po.assetDir = options.assetDir.empty() ? build::kAssetDir : options.assetDir;
  po.storageDir = options.dataDir;
  po.isIos = options.ios;
  po.windowScale = options.windowScale;
  po.requireAssets = true;
  // The rooms are read while the platform starts.
  std::string roomError;
  auto roomsRead = std::async(std::launch::async, [&] {
    return rooms_.load(po.assetDir + "/rooms", &roomError, [this](std::string_view kind) { return registry_.has(kind); });
  });
  platform_ = std::make_unique<desktop::DesktopPlatform>(po);
  if (!platform_->ok()) {
    error_ = platform_->error();
    return;
  }
  platform_->sprites().reportUnknownTo([this](const std::string& name) { log_.line("unknown sprite: " + name); });
  platform_->files().reportTo([this](const std::string& line) { log_.line(line); });
  drawn_ = std::make_unique<RecordingDraw>(platform_->draw());
  heard_ = std::make_unique<RecordingSound>(platform_->sound());
  if (!options.headless) dialogs_.setModalRunner([this](const std::string& q) { return platform_->runModal(q); });
  const unsigned adSeed = options.seed.value_or(static_cast<unsigned>(random_.range(1, 1u << 30)));
  ads_ = std::make_unique<sim::SimAdNetwork>(options.adFillRate, options.adLoadFrames, adSeed);
  if (!roomsRead.get()) {
    error_ = "cannot load the rooms: " + roomError;
    return;
  }
  game_ = std::make_unique<Game>(services(), registry_, rooms_, platform_->sprites(),
                                 [] { return std::make_unique<GlobalState>(); });
  game_->start();
}

Services Session::services() {
  Services s;
  s.draw = drawn_.get();
  s.sound = heard_.get();
  s.files = &platform_->files();
  s.web = &platform_->web();
  s.dialogs = &dialogs_;
  s.ads = ads_.get();
  s.device = &platform_->device();
  s.random = &random_;
  s.log = &log_;
  s.settings.leaderboardUrl = options_.leaderboardUrl.empty() ? build::kLeaderboardUrl : options_.leaderboardUrl;
  s.settings.promoUrl = options_.promoUrl.empty() ? build::kPromoUrl : options_.promoUrl;
  s.settings.idFactor = build::kIdFactor;
  s.settings.publisherId = build::kPublisherId;
  s.settings.isIos = options_.ios;
  return s;
}

Session::~Session() {
  game_.reset();  // instances free their pictures through the platform first
}

void Session::frame() {
  if (options_.headless) {
    game_->frame(scripted_.next());
    return;
  }
  platform_->pollInput(windowInput_);
  if (windowInput_.quit) {
    game_->end();
    return;
  }
  game_->frame(windowInput_);
  platform_->present();
}

void Session::runWindow() {
  while (!game_->ended()) {
    frame();
    platform_->waitForNextFrame();
  }
}

}  // namespace hog
