/*
 * Hands the leaderboard's object types to the runtime's registry, one call for each type.
 */
#include "leaderboard/Kinds.h"

#include "leaderboard/BestScorePanel.h"
#include "leaderboard/FetchingDisplays.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/LeaderboardDemo.h"
#include "leaderboard/LogoutButton.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/OfflineNotice.h"
#include "leaderboard/PlainDisplays.h"
#include "leaderboard/RefreshButton.h"
#include "leaderboard/ScoreSubmission.h"
#include "leaderboard/ScoreTable.h"
#include "leaderboard/ScrollButtons.h"

namespace hog {

// A new kind needs its include above and a line here. FetchingDisplay and BoardReader are left out
// because they are abstract bases without a kKind; their concrete subclasses are added instead.
void registerLeaderboardKinds(Registry& registry) {
  registry.add<LeaderboardController>();
  registry.add<LogoutButton>();
  registry.add<OfflineNotice>();
  registry.add<DemoScoreKeys>();
  registry.add<DemoMenu>();
  registry.add<NamePanel>();
  registry.add<BestScorePanel>();
  registry.add<ScoreComparison>();
  registry.add<ScoreSubmitter>();
  // The loading indicator is listed too, though only the code of the displays creates it.
  registry.add<LoadingSprite>();
  registry.add<PlayerBestDisplay>();
  registry.add<BoardBestDisplay>();
  registry.add<RankDisplay>();
  registry.add<FinalScoreDisplay>();
  registry.add<PlayerNameDisplay>();
  registry.add<PlayerIdDisplay>();
  registry.add<RecordCountDisplay>();
  registry.add<RefreshButton>();
  registry.add<ScoreTable>();
  registry.add<ScrollUpButton>();
  registry.add<ScrollDownButton>();
}

}  // namespace hog
