#include "leaderboard/objNetworkError.h"

#include "leaderboard/ScoreSubmission.h"
#include "leaderboard/objGsController.h"

namespace hog {

void objNetworkError::onCreate() { game().destroyAll<objCompareScore>(); }

void objNetworkError::onDraw() {
  const objGsController& controller = gsController(*this);
  game().draw().text(x, y, controller.Lang.text({15, 0}), controller.fontRow(0));
}

}  // namespace hog
