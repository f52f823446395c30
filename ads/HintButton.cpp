#include "ads/Code_Hint.h"

#include "SpriteNames.h"
#include "ads/AdRules.h"
#include "level/Code_L1_1_N.h"
#include "level/Code_L1_N.h"

namespace hog {

namespace {
constexpr double kHighlightScale = 1.25;
constexpr int kObjectCount = 40;
}

Code_Hint::Code_Hint() {
  sprite = sprites::spr_hint;
  depth = -10;
}

void Code_Hint::onCreate() {
  image_speed = 0;
  image_index = 0;
}

void Code_Hint::onEnter() { xscale = yscale = kHighlightScale; }
void Code_Hint::onLeave() { xscale = yscale = 1; }

void Code_Hint::onPress() {
  GlobalState& g = globals(*this);
  if (g.options.soundOn()) game().sound().play("Click");
  if (adsAllowed(g) && g.scene.playing()) g.ads.hintad = HintAd::Asked;
  xscale = yscale = 1;
}

void Code_Hint::onStep() {
  if (globals(*this).ads.hintadshown) giveHint();
}

// An earned hint goes to the listed, not yet found object with the lowest
// number that was not hinted before; with none left it is dropped.
void Code_Hint::giveHint() {
  globals(*this).ads.hintadshown = false;
  for (int n = 1; n <= kObjectCount; ++n) {
    if (!game().exists(Code_L1_1_N::kindOf(n))) continue;
    auto* object = game().first<Code_L1_N>(Code_L1_N::kindOf(n));
    if (object && object->HintUsed == 0) {
      object->HintUsed = 1;
      return;
    }
  }
}

void Code_Hint::onDestroy() { globals(*this).ads.hintad = HintAd::None; }

}  // namespace hog
