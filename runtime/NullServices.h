// The dummy driver of every service, as SDL keeps a dummy driver beside its
// real ones: a game given no service of a kind runs on its null one, which
// does nothing and answers at once the way a machine without that part would
// (no network: every request fails; no player: every dialog is cancelled).
// The engine fills every service left unset with these (see Game's constructor);
// NullPlatform is the platform made of them.
#pragma once

#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/Services.h"
#include "runtime/Sprites.h"

namespace hog {

// Draws nothing; every text measures 0, no picture loads.
class NullDraw : public Draw {
 public:
  void sprite(const std::string&, int, double, double, double, double, double, Color, double) override {}
  void text(double, double, const std::string&, const TextStyle&) override {}
  void rect(double, double, double, double, Color, bool, double) override {}
  void roundRect(double, double, double, double, double, Color, double) override {}
  void picture(int, double, double, double, double) override {}
  void tiled(const std::string&, int, double, double) override {}
  double textWidth(const std::string&, const std::string&) override { return 0; }
  double textHeight(const std::string&, const std::string&) override { return 0; }
  int fontPointSize(const std::string&) override { return 0; }
  std::string addSpriteFont(const std::string& sprite, int, int) override { return sprite; }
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

// Silent.
class NullSound : public Sound {
 public:
  void play(const std::string&, bool) override {}
  void stop(const std::string&) override {}
  bool playing(const std::string&) const override { return false; }
  void music(const std::string&) override {}
  void ambience(const std::string&) override {}
  void setPaused(bool) override {}
};

// No storage: no file exists, reads give their defaults, and what is written
// is not kept (closing says so).
class NullFiles : public Files {
 public:
  std::string assetDir() const override { return {}; }
  std::string storageDir() const override { return {}; }
  bool assetExists(const std::string&) const override { return false; }
  bool storageExists(const std::string&) const override { return false; }
  bool storageDelete(const std::string&) override { return false; }
  std::unique_ptr<IniFile> openIni(const std::string& name) override;
};

// No network: every request fails as an unreachable host does, delivered at
// the next poll.
class NullWeb : public Web {
 public:
  int postForm(const std::string&, const std::string&) override { return fail(false); }
  int get(const std::string&) override { return fail(false); }
  int loadPicture(const std::string&) override { return fail(true); }
  void poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) override;
  int pending() const override { return static_cast<int>(failed_.size() + failedPictures_.size()); }

 private:
  int fail(bool picture);
  int nextId_ = 1;
  std::vector<int> failed_, failedPictures_;
};

// No player to ask: a blocking question is answered No, and every question
// or text input is cancelled at the next poll.
class NullDialogs : public Dialogs {
 public:
  bool askModal(const std::string&) override { return false; }
  int askAsync(const std::string&) override { return cancel(); }
  int inputAsync(const std::string&, const std::string&) override { return cancel(); }
  bool open() const override { return false; }
  bool handleInput(const InputState&) override { return false; }
  void draw(Draw&) override {}
  void poll(std::vector<DialogResult>& results) override;

 private:
  int cancel();
  int nextId_ = 1;
  std::vector<int> cancelled_;
};

// No ads: nothing ever loads, so nothing is ever shown, and no event comes.
class NullAdNetwork : public AdNetwork {
 public:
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

// Opens no address; not an iOS device; never paused.
class NullDevice : public Device {
 public:
  bool openUrl(const std::string&) override { return false; }
  bool isIos() const override { return false; }
};

// One null service of every kind, and the generator and log of a game given
// none (seeded with 1, so such a game repeats).
struct NullServices {
  NullDraw draw;
  NullSound sound;
  NullFiles files;
  NullWeb web;
  NullDialogs dialogs;
  NullAdNetwork ads;
  NullDevice device;
  Random random{1};
  DebugLog log;

  // Points every service `services` leaves unset at the one here.
  void fill(Services& services);
};

// No machine at all: the null service of every kind, no sprites, no input,
// nothing shown. A game runs on it as on a machine nobody plays.
class NullPlatform : public Platform {
 public:
  NullPlatform() = default;
  Sprites& sprites() override { return sprites_; }
  Draw& draw() override { return null_.draw; }
  Sound& sound() override { return null_.sound; }
  Files& files() override { return null_.files; }
  Web& web() override { return null_.web; }
  Dialogs& dialogs() override { return null_.dialogs; }
  Device& device() override { return null_.device; }
  void reportTo(std::function<void(const std::string&)>) override {}
  void pollInput(InputState& in) override { in = InputState{}; }
  void present() override {}

 private:
  NullServices null_;
  Sprites sprites_;
};

}  // namespace hog
