#include "app/Session.h"

#include "BuildSettings.h"
#include "ads/Kinds.h"
#include "leaderboard/Kinds.h"
#include "level/Kinds.h"
#include "shell/GlobalState.h"
#include "shell/Kinds.h"

namespace hog {

Session::Session(const SessionOptions& options) : options_(options) {
  if (options.seed) random_.setFixedSeed(*options.seed);
  else random_.randomize();
  log_.echo = options.echoLog;
  registerShellKinds(registry_);
  registerLevelKinds(registry_);
  registerLeaderboardKinds(registry_);
  registerAdsKinds(registry_);

  sdl::PlatformOptions po;
  po.headless = options.headless;
  po.assetDir = options.assetDir.empty() ? build::kAssetDir : options.assetDir;
  po.storageDir = options.dataDir;
  po.settings.leaderboardUrl = options.leaderboardUrl.empty() ? build::kLeaderboardUrl : options.leaderboardUrl;
  po.settings.promoUrl = options.promoUrl.empty() ? build::kPromoUrl : options.promoUrl;
  po.settings.idFactor = build::kIdFactor;
  po.settings.publisherId = build::kPublisherId;
  po.settings.isIos = options.ios;
  po.adFillRate = options.adFillRate;
  po.adLoadFrames = options.adLoadFrames;
  po.adSeed = options.seed.value_or(static_cast<unsigned>(random_.range(1, 1u << 30)));
  po.windowScale = options.windowScale;
  platform_ = std::make_unique<sdl::Platform>(po);
  if (!platform_->ok()) {
    error_ = platform_->error();
    return;
  }
  std::string roomError;
  if (!rooms_.load(po.assetDir + "/rooms", &roomError)) {
    error_ = "cannot load the rooms: " + roomError;
    return;
  }
  game_ = std::make_unique<Game>(platform_->services(random_, log_), registry_, rooms_, platform_->sprites(),
                                 [] { return std::make_unique<GlobalState>(); });
  game_->start();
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
