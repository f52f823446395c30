#include "leaderboard/LeaderboardDemo.h"

#include "SpriteNames.h"
#include "leaderboard/ScoreSubmission.h"
#include "leaderboard/objGsController.h"

namespace hog {

namespace {
constexpr double kScoreStep = 100;   // raise of the end-of-game score on Up
constexpr double kPromptGap = 20;    // pixels between the logo and its prompt
}  // namespace

void objExample::onKeyReleaseUp() {
  GsTable& settings = gsController(*this).settings;
  settings.set(11, settings.number(11) + kScoreStep);
}

void objExample::onKeyReleaseSpace() { game().create<objCompareScore>(x, y); }

objMenu::objMenu() { sprite = sprites::sprLogo; }

void objMenu::onDraw() {
  drawSelf();
  TextStyle style = gsController(*this).fontRow(0);
  style.halign = HAlign::Center;
  game().draw().text(x, bbox().bottom + kPromptGap, "Press Space to Continue", style);
}

void objMenu::onKeyReleaseSpace() { game().gotoNextRoom(); }

}  // namespace hog
