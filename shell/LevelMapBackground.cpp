/*
 * Picks the level map's picture from how the last level ended, before the base class's onCreate
 * runs.
 */
#include "shell/LevelMapBackground.h"

#include "AssetNames.h"
#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr const char* kClearPicture = pictures::Level_Map_Clear;
constexpr const char* kFailPicture = pictures::Level_Map_Fail;
}  // namespace

LevelMapBackground::LevelMapBackground() : ScreenBackground(kClearPicture, true) {}

void LevelMapBackground::onCreate() {
  const GlobalState& g = globals(*this);
  const Files& files = game().files();
  // A clear is tested first, so it wins over gameover. Counted is not Yes: once the clear is
  // counted, gameover decides.
  if (g.scene.levelclear == LevelClear::Yes && files.assetExists(kClearPicture))
    file_ = kClearPicture;
  else if (g.scene.gameover && files.assetExists(kFailPicture))
    file_ = kFailPicture;
  else
    file_ = kClearPicture;
  ScreenBackground::onCreate();
}

}  // namespace hog
