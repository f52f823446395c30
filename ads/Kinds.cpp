#include "ads/Kinds.h"

#include <memory>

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

namespace {
template <class T>
void add(Registry& registry, const char* kind) {
  registry.add(kind, [] { return std::make_unique<T>(); });
}
}  // namespace

void registerAdsKinds(Registry& registry) {
  add<ADs_Variables_NEVER_DELETE>(registry, "ADs_Variables_NEVER_DELETE");
  add<Code_LoadAD>(registry, "Code_LoadAD");
  add<Code_Show_Google>(registry, "Code_Show_Google");
  add<Code_ShowAD>(registry, "Code_ShowAD");
  add<Logo_Corvane>(registry, "Logo_Corvane");
  add<Code_Hint>(registry, "Code_Hint");
  add<Code_Wrong_AD>(registry, "Code_Wrong_AD");
  add<oMoreGames>(registry, "oMoreGames");
  add<oMoreGames_Exit>(registry, "oMoreGames_Exit");
  add<oMoreGames_Just_Launched>(registry, "oMoreGames_Just_Launched");
  add<oMoreGames_Most_Played>(registry, "oMoreGames_Most_Played");
  add<Code_More_Apps>(registry, "Code_More_Apps");
}

}  // namespace hog
