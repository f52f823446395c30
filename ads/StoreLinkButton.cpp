/*
 * Asks first, then opens the address of each edition flag that is set; a refusal opens nothing.
 */
#include "ads/StoreLinkButton.h"

#include <string>

#include "BuildSettings.h"
#include "SpriteNames.h"
#include "ads/AdRules.h"

namespace hog {

StoreLinkButton::StoreLinkButton() { sprite = sprites::spr_more_apps; }

void StoreLinkButton::onCreate() {
  image_speed = 0.025;  // one image every 40 frames
  if (adsAllowed(globals(*this))) game().ads().removeBanner();
}

void StoreLinkButton::onRelease() {
  // The modal question returns its answer directly, so the addresses open in this same call and no
  // onDialogResult is needed.
  if (!game().dialogs().askModal(kQuestion)) return;
  const GlobalState& g = globals(*this);
  Device& device = game().device();
  if (g.edition.play) device.openUrl(std::string("market://search?q=pub:") + build::kPublisherName);
  if (g.edition.amazon) device.openUrl(std::string("amzn://apps/android?p=") + build::kPackageId + "&showAll=1");
  if (g.edition.ios) device.openUrl(build::kIosDeveloperUrl);
}

}  // namespace hog
