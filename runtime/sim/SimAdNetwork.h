// The game's own small ad network, for machines without an ad SDK: loads
// that succeed with a set probability after a set number of frames, a
// full-screen placeholder ad with a countdown and a close button, a banner
// strip at the bottom of the port, and events as the game's ad events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog::sim {

enum class AdKind { None, Interstitial, Video, Rewarded };

class SimAdNetwork : public AdNetwork {
 public:
  // The close button of a shown ad (port pixels): its centre, the square it
  // is drawn as, the finger-sized area that takes a tap in the port's corner,
  // and when it becomes active.
  static constexpr double kCloseX = 920, kCloseY = 40, kCloseHalfSide = 24;
  static constexpr Rect kCloseArea{kCloseX - kFingerSize / 2, kCloseY - kFingerSize / 2, kCloseX + kFingerSize / 2,
                                   kCloseY + kFingerSize / 2};
  static constexpr int kInterstitialCloseFrames = 30;
  static constexpr int kVideoCloseFrames = 60;
  // A rewarded ad earns its reward when closed after this many frames.
  static constexpr int kRewardFrames = 180;
  static constexpr int kBannerLoadFrames = 30;
  static constexpr double kBannerHeight = 40;

  SimAdNetwork(double fillRate, int loadFrames, unsigned seed);

  // ---- for tests and headless runs ----
  AdKind showing() const { return showing_; }
  bool bannerShown() const { return bannerShown_; }
  // The calls made: "initialise", "load interstitial", "show video", "add banner 1", ...
  const std::vector<std::string>& calls() const { return calls_; }
  const std::string& publisherId() const { return publisherId_; }
  int mode() const { return mode_; }
  bool initialised() const { return initialised_; }
  void setFillRate(double rate) { fillRate_ = rate; }
  void setLoadFrames(int frames) { loadFrames_ = frames; }
  // Holds a loaded ad of the kind at once (its loaded event follows).
  void makeReady(AdKind kind);
  // Closes the shown ad as its close button would, whenever it is.
  void closeAd();

  void initialise(const std::string& publisherId, int mode) override;
  void loadInterstitial() override { load(AdKind::Interstitial); }
  void loadVideo() override { load(AdKind::Video); }
  void loadRewarded() override { load(AdKind::Rewarded); }
  bool interstitialReady() override { return held(AdKind::Interstitial); }
  bool videoReady() override { return held(AdKind::Video); }
  bool rewardedReady() override { return held(AdKind::Rewarded); }
  void showInterstitial() override { show(AdKind::Interstitial); }
  void showVideo() override { show(AdKind::Video); }
  void showRewarded() override { show(AdKind::Rewarded); }
  void addBanner(int position) override;
  void removeBanner() override;
  void resumeFix() override;
  bool handleInput(const InputState& in) override;
  void update() override;
  void draw(Draw& draw) override;
  void poll(std::vector<AdEvent>& events) override;

 private:
  struct Load {
    AdKind kind;  // None: the banner
    int framesLeft;
  };
  void load(AdKind kind);
  void show(AdKind kind);
  bool& held(AdKind kind) { return held_[static_cast<int>(kind)]; }
  int closeFrames() const;
  void event(AdKind kind, const char* what, std::optional<double> value = std::nullopt);

  double fillRate_;
  int loadFrames_;
  Random random_;
  bool initialised_ = false;
  std::string publisherId_;
  int mode_ = 0;
  std::vector<Load> loads_;
  bool held_[4] = {};
  AdKind showing_ = AdKind::None;
  int shownFrames_ = 0;
  bool bannerShown_ = false;
  bool bannerLoading_ = false;
  std::vector<std::string> calls_;
  std::vector<AdEvent> events_;
};

}  // namespace hog::sim
