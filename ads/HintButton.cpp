#include "ads/HintButton.h"

#include "AssetNames.h"
#include "SpriteNames.h"
#include "ads/AdRules.h"
#include "level/FindListEntry.h"
#include "level/HiddenObject.h"
#include "shell/Click.h"

namespace hog {

namespace {
constexpr int kObjectCount = 40;
}

HintButton::HintButton() {
  sprite = sprites::spr_hint;
  depth = -10;
}

void HintButton::onCreate() {
  image_speed = 0;
  image_index = 0;
}

void HintButton::onEnter() { xscale = yscale = kHighlightScale; }
void HintButton::onLeave() { xscale = yscale = 1; }

void HintButton::onPress() {
  GlobalState& g = globals(*this);
  if (g.options.soundOn()) game().sound().play(sounds::Click);
  if (adsAllowed(g) && g.scene.playing()) g.ads.hintad = HintAd::Asked;
  xscale = yscale = 1;
}

void HintButton::onStep() {
  if (globals(*this).ads.hintadshown) giveHint();
}

// An earned hint goes to the listed, not yet found object with the lowest
// number that was not hinted before; with none left it is dropped.
void HintButton::giveHint() {
  globals(*this).ads.hintadshown = false;
  for (int n = 1; n <= kObjectCount; ++n) {
    if (!game().exists(FindListEntry::kindOf(n))) continue;
    auto* object = game().first<HiddenObject>(HiddenObject::kindOf(n));
    if (object && object->HintUsed == 0) {
      object->HintUsed = 1;
      return;
    }
  }
}

void HintButton::onDestroy() { globals(*this).ads.hintad = HintAd::None; }

}  // namespace hog
