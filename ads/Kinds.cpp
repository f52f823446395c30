/*
 * Adds the ad classes to the registry in one call, so that they can be created by kind.
 * MoreGamesController, for one, picks its header by kKind alone, so both header classes need their
 * lines here.
 */
#include "ads/Kinds.h"

#include "ads/AdBridge.h"
#include "ads/AdsStartUp.h"
#include "ads/BannerRoom.h"
#include "ads/HintButton.h"
#include "ads/InterstitialSchedule.h"
#include "ads/MoreGamesController.h"
#include "ads/MoreGamesExit.h"
#include "ads/MoreGamesHeaders.h"
#include "ads/RewardedHintOffer.h"
#include "ads/StoreLinkButton.h"
#include "ads/StudioLogo.h"

namespace hog {

void registerAdsKinds(Registry& registry) {
  registry.add<AdsStartUp>();
  registry.add<AdBridge>();
  registry.add<InterstitialSchedule>();
  registry.add<BannerRoom>();
  registry.add<StudioLogo>();
  registry.add<HintButton>();
  registry.add<RewardedHintOffer>();
  registry.add<MoreGamesController>();
  registry.add<MoreGamesExit>();
  registry.add<JustLaunchedHeader>();
  registry.add<MostPlayedHeader>();
  registry.add<StoreLinkButton>();
}

}  // namespace hog
