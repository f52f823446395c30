// A bare engine for testing the frame model: test object kinds, rooms made in
// code, and services that draw and answer nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Game.h"

namespace hog::test {

struct NullDraw : Draw {
  void sprite(const std::string&, int, double, double, double, double, double, Color, double) override {}
  void text(double, double, const std::string&, const TextStyle&) override {}
  void rect(double, double, double, double, Color, bool, double) override {}
  void picture(int, double, double, double, double) override {}
  void tiled(const std::string&, int, double, double) override {}
  double textWidth(const std::string&, const std::string& t) override { return 10.0 * t.size(); }
  double textHeight(const std::string&, const std::string&) override { return 20; }
  int fontPointSize(const std::string&) override { return 12; }
  std::string addSpriteFont(const std::string& s, int, int) override { return s; }
  int loadPicture(const std::string&) override { return -1; }
  void freePicture(int) override {}
  bool pictureExists(int) const override { return false; }
  void flushTextureCache() override {}
  void beginFrame(Color) override {}
  void setView(const View&) override {}
  void setScreenSpace() override {}
  void endFrame() override {}
  bool screenshot(const std::string&) override { return false; }
};

struct NullAds : AdNetwork {
  void initialise(const std::string&, int) override {}
  void loadInterstitial() override {}
  void loadVideo() override {}
  void loadRewarded() override {}
  bool interstitialReady() override { return false; }
  bool videoReady() override { return false; }
  bool rewardedReady() override { return false; }
  void showInterstitial() override {}
  void showVideo() override {}
  void showRewarded() override {}
  void addBanner(int) override {}
  void removeBanner() override {}
  void resumeFix() override {}
  bool handleInput(const InputState&) override { return false; }
  void update() override {}
  void draw(Draw&) override {}
  void poll(std::vector<AdEvent>&) override {}
};

struct NullDialogs : Dialogs {
  bool askModal(const std::string&) override { return false; }
  int askAsync(const std::string&) override { return 0; }
  int inputAsync(const std::string&, const std::string&) override { return 0; }
  bool open() const override { return false; }
  bool handleInput(const InputState&) override { return false; }
  void draw(Draw&) override {}
  void poll(std::vector<DialogResult>&) override {}
};

struct NullWeb : Web {
  int postForm(const std::string&, const std::string&) override { return 0; }
  int get(const std::string&) override { return 0; }
  int loadPicture(const std::string&) override { return 0; }
  void poll(std::vector<WebResult>&, std::vector<ImageLoaded>&) override {}
  int pending() const override { return 0; }
};

struct EmptyState : GameState {
  int restarts = 0;
  void toJson(nlohmann::ordered_json&) const override {}
};

// The engine with test kinds. Rooms are added before start().
struct Engine {
  NullDraw draw;
  NullAds ads;
  NullDialogs dialogs;
  NullWeb web;
  Random random{1};
  DebugLog log;
  Registry registry;
  RoomLibrary rooms;
  Sprites sprites;
  std::unique_ptr<Game> game;

  Services services() {
    Services s;
    s.draw = &draw;
    s.ads = &ads;
    s.dialogs = &dialogs;
    s.web = &web;
    s.random = &random;
    s.log = &log;
    return s;
  }
  Game& start() {
    game = std::make_unique<Game>(services(), registry, rooms, sprites,
                                  [] { return std::make_unique<EmptyState>(); });
    game->start();
    return *game;
  }
  void frames(int n, const InputState& in = {}) {
    for (int i = 0; i < n; ++i) game->frame(in);
  }
};

inline RoomDef room(const std::string& name, std::vector<std::string> kinds) {
  RoomDef r;
  r.name = name;
  for (auto& k : kinds) r.instances.push_back(InstanceDef{k, 0, 0, {}, {}, {}, {}, {}, {}, {}});
  return r;
}

}  // namespace hog::test
