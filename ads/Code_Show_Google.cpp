/*
 * Counts room entries and turns enough of them into one full-screen ad. Creation counts the entry
 * and, when armed, sets an alarm; that alarm runs adMoment, which shows an ad or sets a second
 * alarm leading to the More_Games room. The count and the google state live in GlobalState, so
 * they carry over from one room to the next.
 */
#include "ads/Code_Show_Google.h"

#include "ads/AdRules.h"

namespace hog {

namespace {

constexpr int kFallbackAlarm = 0;
constexpr int kAdMomentAlarm = 1;
constexpr int kAdMomentDelay = 5;
constexpr int kFallbackDelay = 5;
constexpr int kEntriesBeforeAd = 4;  // an ad comes once more entries than this were counted

// google: 0 armed by a banner room, 1 idle, 3 an ad was shown, 5 nothing was ready.
constexpr int kArmed = 0;
constexpr int kAdShown = 3;
constexpr int kNothingReady = 5;

}  // namespace

void Code_Show_Google::onCreate() {
  GlobalState& g = globals(*this);
  roomname = game().roomName();
  if (roomname == "Help_Screen") {
    --g.played;
  } else if (roomname == "Main_Screen") {
    ++g.played;
  } else if (roomname != "More_Games" && adsAllowed(g) && g.google == kArmed) {
    ++g.played;
    alarm[kAdMomentAlarm] = kAdMomentDelay;
  }
  if (adsAllowed(g)) game().ads().removeBanner();
}

void Code_Show_Google::onAlarm(int n) {
  if (n == kAdMomentAlarm) {
    adMoment();
  } else if (n == kFallbackAlarm) {
    game().gotoRoom("More_Games");
  }
}

void Code_Show_Google::adMoment() {
  GlobalState& g = globals(*this);
  if (!adsAllowed(g)) return;
  // With 4 entries counted before this one, played is now 5 and passes; at 4 the count is kept and
  // grows with later entries.
  if (g.played > kEntriesBeforeAd && g.google == kArmed) {
    if (showFirstReadyAd(game(), g, {AdKind::Video, AdKind::Rewarded, AdKind::Interstitial})) {
      g.google = kAdShown;
    } else {
      g.google = kNothingReady;
      alarm[kFallbackAlarm] = kFallbackDelay;
    }
    g.played = 0;
  }
  game().ads().removeBanner();
}

}  // namespace hog
