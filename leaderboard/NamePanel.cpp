/*
 * Lets the player enter a leaderboard name and shows it. Whether a name is given is read from the
 * global itself, by comparing it with kNoName. A tap opens a dialog and keeps its id, the matching
 * result stores the name, and the next step cuts it to length.
 */
#include "leaderboard/NamePanel.h"

#include <algorithm>

#include "leaderboard/Texts.h"
#include "rules/PlayerName.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {
constexpr const char* kGreeting = "Hello Player.";
constexpr const char* kInvitation = "Tap Here to Enter Name.";
constexpr double kInvitationDy = 25;  // the invitation's line below the greeting
constexpr double kNamedDy = 10;       // the greeting by name below the position
constexpr double kLineWidth = 370;    // the panel's lines end inside the leaderboard card
}  // namespace

bool NamePanel::named() const { return globals(*this).board.uname != kNoName; }

void NamePanel::onCreate() {
  GlobalState& g = globals(*this);
  g.board.playername_x = x;
  g.board.playername_y = y;
  Draw& draw = game().draw();
  const TextStyle style = hudText(kBlack);
  const double width = std::max(draw.textWidth(style.font, kGreeting), draw.textWidth(style.font, kInvitation));
  const double height = kInvitationDy + draw.textHeight(style.font, kInvitation);
  const double grow = std::max(0.0, (kFingerSize - height) / 2);
  touchArea = {0, -grow, width, height + grow};
}

void NamePanel::onStep() {
  GlobalState& g = globals(*this);
  if (g.board.refresh) {
    destroy();
    return;
  }
  // Done in each step, so that a name set by other code is cut as well.
  g.board.uname = wire::boardName(g.board.uname);
}

void NamePanel::onPress() {
  if (!named()) msg = game().dialogs().inputAsync("Enter your Name", "");
}

void NamePanel::onDialogResult(const DialogResult& result) {
  // Other objects' dialogs may report here too, so only the id kept by onPress counts, and only
  // once.
  if (!msg || result.id != *msg) return;
  msg.reset();
  // Any other status, or an empty text, leaves the name as it was, so the invitation stays and can
  // be tapped again.
  if (result.status == 1 && !result.text.empty()) globals(*this).board.uname = result.text;
}

void NamePanel::onDraw() {
  const GlobalState& g = globals(*this);
  Draw& draw = game().draw();
  const TextStyle style = hudText(kBlack);
  if (named()) {
    draw.text(x, y + kNamedDy, fitWidth(draw, style.font, "Hello " + g.board.uname, kLineWidth), style);
  } else {
    draw.text(x, y, kGreeting, style);
    draw.text(x, y + kInvitationDy, kInvitation, style);
  }
}

}  // namespace hog
