/*
 * Sets the shared state that the other ad code reads: the edition decides whether adsAllowed lets
 * ads run, and the schedule starts idle with no entries counted, so a banner room has to arm it
 * before a scheduled ad can come. The draw method only reads shared state and, with the test mode
 * on, prints it as labels and numbers.
 */
#include "ads/AdsStartUp.h"

#include <string>
#include <utility>

#include "AssetNames.h"
#include "shell/GlobalState.h"

namespace hog {

AdsStartUp::AdsStartUp() { persistent = true; }

void AdsStartUp::onCreate() {
  GlobalState& g = globals(*this);
  // This build: the ad-supported edition for the Play store, no test displays.
  g.edition = Edition{.free = true, .iap = false, .play = true, .amazon = false, .ios = false, .test = TestMode::Off};

  g.ads.google = AdMoment::Idle;
  g.ads.played = 0;
  g.ads.switcher = MorePage::JustLaunched;
  g.ads.forgetHintAd();
  g.scene.cancelCountdownStop();
}

void AdsStartUp::onDrawScreen() {
  const GlobalState& g = globals(*this);
  if (g.edition.test != TestMode::On) return;
  Draw& draw = game().draw();
  TextStyle style;
  style.font = fonts::overlay;
  style.color = kWhite;
  auto put = [&](double x, double y, const std::string& text) { draw.text(x, y, text, style); };
  auto num = [&](double x, double y, int value) { put(x, y, std::to_string(value)); };

  put(0, 0, "Instances");
  num(100, 0, game().instanceCount());
  put(130, 0, "Playing Level - ");
  num(280, 0, g.run.level);
  put(300, 0, "Playing Room - ");
  put(450, 0, game().roomName());
  put(865, 0, "ADs Info");

  const char* numberLabels[] = {"Numbers 1 - 10", "Numbers 11 - 20", "Numbers 21 - 30", "Numbers 31 - 40"};
  // Numbers 1 to 40 go in four rows of ten: row 3, k 9 reads index 3 * 10 + 9 + 1 = 40 and lands
  // at x 560, left of the room columns at 600.
  for (int row = 0; row < 4; ++row) {
    const double y = 20.0 * (row + 1);
    put(0, y, numberLabels[row]);
    for (int k = 0; k < 10; ++k) num(200 + 40 * k, y, g.run.random_number[row * 10 + k + 1]);
  }
  // Each pass fills one line with two rooms, r and r + 5, so five passes cover 1 to 10.
  for (int r = 1; r <= 5; ++r) {
    const double y = 20.0 * (r - 1);
    put(600, y, "Room " + std::to_string(r));
    num(700, y, g.run.random_level[r]);
    put(730, y, "Room " + std::to_string(r + 5));
    num(830, y, g.run.random_level[r + 5]);
  }

  const std::pair<const char*, int> adInfo[] = {
      {"Play", g.ads.played}, {"S", g.ads.ad_loaded}, {"V", g.ads.video_loaded}, {"R", g.ads.reward_loaded}};
  for (int row = 0; row < 4; ++row) {
    const double y = 20.0 * (row + 1);
    put(870, y, adInfo[row].first);
    num(920, y, adInfo[row].second);
  }
}

}  // namespace hog
