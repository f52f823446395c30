#include "leaderboard/Kinds.h"

#include <memory>

#include "leaderboard/Code_Best_Score_LM.h"
#include "leaderboard/Code_Refresh_LevelMap.h"
#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/LeaderboardDemo.h"
#include "leaderboard/PlainDisplays.h"
#include "leaderboard/ScoreSubmission.h"
#include "leaderboard/ScrollButtons.h"
#include "leaderboard/objDrawScoreTable.h"
#include "leaderboard/objGsController.h"
#include "leaderboard/objLogout.h"
#include "leaderboard/objNetworkError.h"
#include "leaderboard/objPlayerName.h"

namespace hog {

namespace {
template <class T>
void add(Registry& registry, const char* kind) {
  registry.add(kind, [] { return std::make_unique<T>(); });
}
}  // namespace

void registerLeaderboardKinds(Registry& registry) {
  add<objGsController>(registry, "objGsController");
  add<objLogout>(registry, "objLogout");
  add<objNetworkError>(registry, "objNetworkError");
  add<objExample>(registry, "objExample");
  add<objMenu>(registry, "objMenu");
  add<objPlayerName>(registry, "objPlayerName");
  add<Code_Best_Score_LM>(registry, "Code_Best_Score_LM");
  add<objCompareScore>(registry, "objCompareScore");
  add<objSubmitScore>(registry, "objSubmitScore");
  add<objLoading>(registry, "objLoading");
  add<objDrawHighScore>(registry, "objDrawHighScore");
  add<objDrawHighScoreGlobal>(registry, "objDrawHighScoreGlobal");
  add<objDrawRank>(registry, "objDrawRank");
  add<objDrawScore>(registry, "objDrawScore");
  add<objDrawUsername>(registry, "objDrawUsername");
  add<objDraw_ID>(registry, "objDraw_ID");
  add<objRowCount>(registry, "objRowCount");
  add<Code_Refresh_LevelMap>(registry, "Code_Refresh_LevelMap");
  add<objDrawScoreTable>(registry, "objDrawScoreTable");
  add<objScrollUp>(registry, "objScrollUp");
  add<objScrollDown>(registry, "objScrollDown");
}

}  // namespace hog
