/*
 * Adds the leaderboard's concrete object classes to the given registry, one call for each, with
 * the class itself as the template argument.
 */
#include "leaderboard/Kinds.h"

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

void registerLeaderboardKinds(Registry& registry) {
  registry.add<objGsController>();
  registry.add<objLogout>();
  registry.add<objNetworkError>();
  registry.add<objExample>();
  registry.add<objMenu>();
  registry.add<objPlayerName>();
  registry.add<Code_Best_Score_LM>();
  registry.add<objCompareScore>();
  registry.add<objSubmitScore>();
  // The sprite is an instance and needs its entry; LoadingIndicator, which makes it, is a plain
  // member of its owner and has none.
  registry.add<objLoading>();
  // The three fetching displays are listed singly, since their base FetchingDisplay has pure
  // virtual methods and cannot be made.
  registry.add<objDrawHighScore>();
  registry.add<objDrawHighScoreGlobal>();
  registry.add<objDrawRank>();
  registry.add<objDrawScore>();
  registry.add<objDrawUsername>();
  registry.add<objDraw_ID>();
  registry.add<objRowCount>();
  registry.add<Code_Refresh_LevelMap>();
  registry.add<objDrawScoreTable>();
  registry.add<objScrollUp>();
  registry.add<objScrollDown>();
}

}  // namespace hog
