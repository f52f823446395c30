#include "leaderboard/LeaderboardDemo.h"

#include "SpriteNames.h"
#include "leaderboard/LeaderboardController.h"
#include "leaderboard/ScoreSubmission.h"

namespace hog {

namespace {
constexpr double kScoreStep = 100;   // raise of the end-of-game score on Up
constexpr double kPromptGap = 20;    // pixels between the logo and its prompt
}  // namespace

void DemoScoreKeys::onKeyReleaseUp() {
  leaderboardController(*this).settings.score += kScoreStep;
}

void DemoScoreKeys::onKeyReleaseSpace() { game().create<ScoreComparison>(x, y); }

DemoMenu::DemoMenu() { sprite = sprites::sprLogo; }

void DemoMenu::onDraw() {
  drawSelf();
  TextStyle style = leaderboardController(*this).fonts.plain;
  style.halign = HAlign::Center;
  game().draw().text(x, bbox().bottom + kPromptGap, "Press Space to Continue", style);
}

void DemoMenu::onKeyReleaseSpace() { game().gotoNextRoom(); }

}  // namespace hog
