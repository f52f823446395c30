/*
 * Plays the part of an ad network inside the game. A load is a countdown in loads_ that update()
 * steps once per call; when it runs out, a random draw decides whether an ad is held or the banner
 * goes up. Showing an ad uses up the held one and puts its kind in showing_, which takes over
 * input and drawing until closeAd(). Outcomes gather in events_ until poll() hands them on.
 * initialise() has to come before a load runs out, or that load comes back unfilled.
 */
#include "runtime/sim/SimAdNetwork.h"

#include <algorithm>
#include <utility>

#include "AssetNames.h"

namespace hog::sim {
namespace {

// None falls through to "banner", since loads_ marks the banner's load with None; its result is
// therefore reported as "banner_loaded".
const char* kindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Video: return "video";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::None: break;
  }
  return "banner";
}

// The made-up products our placeholder ads advertise.
struct Product {
  const char* name;
  const char* line;
  Color colour;
};
constexpr Product kProducts[] = {
    {"Lanternfly Tea", "Brewed slowly for quiet evenings", {64, 98, 140}},
    {"Pocket Orchard", "Grow a lemon tree on your windowsill", {70, 128, 78}},
    {"Cobble & Quill", "Notebooks that lie flat, every page", {140, 84, 60}},
};

}  // namespace

SimAdNetwork::SimAdNetwork(double fillRate, int loadFrames, unsigned seed)
    : fillRate_(fillRate), loadFrames_(loadFrames), random_(seed) {}

void SimAdNetwork::initialise(const std::string& publisherId, int mode) {
  calls_.push_back("initialise");
  initialised_ = true;
  publisherId_ = publisherId;
  mode_ = mode;
}

void SimAdNetwork::event(AdKind kind, const char* what, std::optional<double> value) {
  events_.push_back({true, std::string(kindName(kind)) + "_" + what, value});
}

void SimAdNetwork::load(AdKind kind) {
  calls_.push_back(std::string("load ") + kindName(kind));
  // A negative setting counts as 0. As update() steps the count before testing it, 0 and 1 both
  // run out at the next update.
  loads_.push_back({kind, std::max(loadFrames_, 0)});
}

void SimAdNetwork::makeReady(AdKind kind) {
  if (kind == AdKind::None) return;
  held(kind) = true;
  event(kind, "loaded", 1);
}

int SimAdNetwork::closeFrames() const {
  // A rewarded ad can be closed as early as a video, well before its reward is earned.
  return showing_ == AdKind::Interstitial ? kInterstitialCloseFrames : kVideoCloseFrames;
}

void SimAdNetwork::show(AdKind kind) {
  calls_.push_back(std::string("show ") + kindName(kind));
  // With an ad already up, or none of this kind held, the request fails with value 0. A held ad
  // stays held for a later try.
  if (showing_ != AdKind::None || !held(kind)) {
    event(kind, "shown", 0);
    return;
  }
  held(kind) = false;
  showing_ = kind;
  shownFrames_ = 0;
  event(kind, "shown", 1);
}

void SimAdNetwork::closeAd() {
  if (showing_ == AdKind::None) return;
  const AdKind kind = showing_;
  showing_ = AdKind::None;
  event(kind, "hidden");
  // shownFrames_ still has the closed ad's count, as show() is what resets it: closed at frame 100
  // the reward event carries 0, at frame 180 it carries 1.
  if (kind == AdKind::Rewarded)
    events_.push_back({true, "reward_granted", shownFrames_ >= kRewardFrames ? 1.0 : 0.0});
}

void SimAdNetwork::addBanner(int position) {
  calls_.push_back("add banner " + std::to_string(position));
  // At most one banner is up or on its way, so a repeated call is recorded but starts no second
  // load.
  if (bannerShown_ || bannerLoading_) return;
  bannerLoading_ = true;
  loads_.push_back({AdKind::None, kBannerLoadFrames});
}

void SimAdNetwork::removeBanner() {
  calls_.push_back("remove banner");
  bannerShown_ = false;
  // Without dropping the pending load, the banner would appear after it had been removed.
  if (bannerLoading_) {
    bannerLoading_ = false;
    std::erase_if(loads_, [](const Load& l) { return l.kind == AdKind::None; });
  }
}

void SimAdNetwork::resumeFix() { calls_.push_back("resume fix"); }

void SimAdNetwork::update() {
  if (showing_ != AdKind::None) ++shownFrames_;
  std::vector<Load> done;
  for (Load& l : loads_) {
    if (--l.framesLeft <= 0) done.push_back(l);
  }
  std::erase_if(loads_, [](const Load& l) { return l.framesLeft <= 0; });
  for (const Load& l : done) {
    // Before initialise() the draw is skipped altogether, so such a load fails without using up a
    // random number.
    const bool filled = initialised_ && random_.chance(fillRate_);
    if (l.kind == AdKind::None) {
      // Cleared on failure too, so that addBanner() can try again.
      bannerLoading_ = false;
      bannerShown_ = filled;
    } else if (filled) {
      // A failed load leaves an ad held from an earlier one in place.
      held(l.kind) = true;
    }
    event(l.kind, "loaded", filled ? 1 : 0);
  }
}

bool SimAdNetwork::handleInput(const InputState& in) {
  const TouchPoint& t = in.touch[0];
  if (showing_ != AdKind::None) {
    if (t.pressed) {
      if (kCloseArea.contains(t.x, t.y)) {
        // A press on the button before its time is swallowed: it neither closes the ad nor counts
        // as a click.
        if (shownFrames_ >= closeFrames()) closeAd();
      } else {
        event(showing_, "clicked");
      }
    }
    // A full-screen ad claims the input even when nothing is pressed, so nothing beneath it
    // reacts.
    return true;
  }
  if (bannerShown_ && t.pressed && t.y >= kPortHeight - kBannerHeight) {
    events_.push_back({true, "banner_clicked", std::nullopt});
    return true;
  }
  return false;
}

void SimAdNetwork::draw(Draw& draw) {
  TextStyle style;
  style.font = fonts::hud;
  style.color = kWhite;
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  if (showing_ != AdKind::None) {
    // None has no product, hence the 1 taken off: Interstitial (1) gets entry 0, Rewarded (3)
    // entry 2.
    const Product& p = kProducts[static_cast<int>(showing_) - 1];
    draw.rect(0, 0, kPortWidth, kPortHeight, {24, 24, 30}, false);
    draw.rect(120, 110, 840, 560, p.colour, false);
    draw.rect(120, 110, 840, 560, kWhite, true);
    draw.text(480, 80, "Advertisement", style);
    style.font = fonts::timer;
    draw.text(480, 280, p.name, style);
    style.font = fonts::default_;
    draw.text(480, 350, p.line, style);
    // A rewarded ad counts down to its reward, not to its close button: at frame 60 the button is
    // already active with 120 frames still to count.
    const int until = showing_ == AdKind::Rewarded ? kRewardFrames : closeFrames();
    // Rounded up to whole seconds, so one remaining frame still reads 1 and the text goes only at
    // zero.
    const int left = (std::max(until - shownFrames_, 0) + kFrameRate - 1) / kFrameRate;
    if (left > 0) {
      const char* what = showing_ == AdKind::Rewarded ? "Reward in " : "Close in ";
      draw.text(480, 520, what + std::to_string(left), style);
    }
    const bool active = shownFrames_ >= closeFrames();
    const double r = kCloseHalfSide;
    const Color button = active ? Color{200, 60, 50} : Color{90, 90, 90};
    draw.rect(kCloseX - r, kCloseY - r, kCloseX + r, kCloseY + r, button, false);
    style.font = fonts::hud;
    draw.text(kCloseX, kCloseY, "X", style);
    return;
  }
  if (bannerShown_) {
    const double top = kPortHeight - kBannerHeight;
    draw.rect(0, top, kPortWidth, kPortHeight, {40, 44, 60}, false);
    style.font = fonts::default_;
    draw.text(480, top + kBannerHeight / 2, "Ad  |  Pocket Orchard: grow a lemon tree on your windowsill", style);
  }
}

void SimAdNetwork::poll(std::vector<AdEvent>& events) {
  // Appends to what the caller's list already has; clearing afterwards means an event is handed
  // out once.
  for (AdEvent& e : events_) events.push_back(std::move(e));
  events_.clear();
}

}  // namespace hog::sim
