/*
 * Prepares what a game needs apart from its platform, then joins it to a started one and runs it a
 * frame at a time. The constructor fills the registry, which readRooms consults for object kinds,
 * and start hands both registry and rooms to the game. The recorders and the ad network are made
 * before the game, because services passes plain pointers to them.
 */
#include "app/SessionCore.h"

#include "BuildSettings.h"
#include "app/GameKinds.h"
#include "shell/GlobalState.h"

namespace hog {

SessionCore::SessionCore(const GameOptions& options) : options_(options) {
  if (options.seed) random_.setFixedSeed(*options.seed);
  else random_.randomize();
  log_.echo = options.echoLog;
  registerGameKinds(registry_);
}

SessionCore::~SessionCore() { game_.reset(); }

std::string SessionCore::readRooms(const std::string& assetDir) {
  std::string error;
  if (rooms_.load(assetDir + "/rooms", &error, [this](std::string_view kind) { return registry_.has(kind); }))
    return {};
  return "cannot load the rooms: " + error;
}

std::string SessionCore::start(Platform& platform, std::function<bool(const std::string& room)> roomReady) {
  platform_ = &platform;
  platform.sprites().reportUnknownTo([this](const std::string& name) { log_.line("unknown sprite: " + name); });
  platform.reportTo([this](const std::string& line) { log_.line(line); });
  if (options_.record) {
    drawn_ = std::make_unique<RecordingDraw>(platform.draw());
    heard_ = std::make_unique<RecordingSound>(platform.sound());
  }
  // The argument of value_or is evaluated even when a seed is given, so range is called in both
  // cases; making the call conditional would shift the later draws of a seeded run.
  const unsigned adSeed = options_.seed.value_or(static_cast<unsigned>(random_.range(1, 1u << 30)));
  ads_ = std::make_unique<sim::SimAdNetwork>(options_.adFillRate, options_.adLoadFrames, adSeed);
  game_ = std::make_unique<Game>(services(platform), registry_, rooms_, platform.sprites(),
                                 [] { return std::make_unique<GlobalState>(); });
  if (roomReady) game_->setRoomGate(std::move(roomReady));
  game_->start();
  return {};
}

Services SessionCore::services(Platform& platform) {
  Services s;
  // The recorder stands in for the platform's drawing when start made one.
  s.draw = drawn_ ? drawn_.get() : &platform.draw();
  s.sound = heard_ ? heard_.get() : &platform.sound();
  s.files = &platform.files();
  s.web = &platform.web();
  s.dialogs = &platform.dialogs();
  s.ads = ads_.get();
  s.device = &platform.device();
  s.random = &random_;
  s.log = &log_;
  s.settings.leaderboardUrl = options_.leaderboardUrl.empty() ? build::kLeaderboardUrl : options_.leaderboardUrl;
  s.settings.promoUrl = options_.promoUrl.empty() ? build::kPromoUrl : options_.promoUrl;
  s.settings.idFactor = build::kIdFactor;
  s.settings.publisherId = build::kPublisherId;
  s.settings.isIos = platform.device().isIos();
  return s;
}

void SessionCore::frame() {
  platform_->pollInput(input_);
  // A closed window ends the game before its frame, and nothing is presented for that pass.
  if (input_.quit) {
    game_->end();
    return;
  }
  game_->frame(input_);
  platform_->present();
}

}  // namespace hog
