/*
 * Adds the subsystem's object kinds to the registry in one call, including the two More Games
 * header kinds that share one include.
 */
#include "ads/Kinds.h"

#include "ads/ADs_Variables_NEVER_DELETE.h"
#include "ads/Code_Hint.h"
#include "ads/Code_LoadAD.h"
#include "ads/Code_More_Apps.h"
#include "ads/Code_ShowAD.h"
#include "ads/Code_Show_Google.h"
#include "ads/Code_Wrong_AD.h"
#include "ads/Logo_Corvane.h"
#include "ads/oMoreGames.h"
#include "ads/oMoreGames_Exit.h"
#include "ads/oMoreGames_Headers.h"

namespace hog {

// oMoreGames picks its header by kKind at run time, so both header kinds have to be registered,
// although one visit creates only one of them.
void registerAdsKinds(Registry& registry) {
  registry.add<ADs_Variables_NEVER_DELETE>();
  registry.add<Code_LoadAD>();
  registry.add<Code_Show_Google>();
  registry.add<Code_ShowAD>();
  registry.add<Logo_Corvane>();
  registry.add<Code_Hint>();
  registry.add<Code_Wrong_AD>();
  registry.add<oMoreGames>();
  registry.add<oMoreGames_Exit>();
  registry.add<oMoreGames_Just_Launched>();
  registry.add<oMoreGames_Most_Played>();
  registry.add<Code_More_Apps>();
}

}  // namespace hog
