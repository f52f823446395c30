// Controls a fingertip hits: every control the game draws on its own takes a
// touch in at least 44 x 44 CSS pixels where the port shows smallest (a
// 667 x 375 phone, the port at 375 / 640), small pictures by a larger touch
// area around them; a tap 1 pixel inside an area's corner acts, one 2
// pixels beyond its edge acts on nothing but a neighbour whose area it is,
// and no area overlaps another.
#include <gtest/gtest.h>

#include <functional>

#include "ads/MoreGamesExit.h"
#include "leaderboard/LogoutButton.h"
#include "leaderboard/NamePanel.h"
#include "leaderboard/RefreshButton.h"
#include "leaderboard/ScrollButtons.h"
#include "runtime/DialogLayer.h"
#include "runtime/sim/SimAdNetwork.h"
#include "shell/LevelMapControls.h"
#include "tests/leaderboard/BoardDouble.h"

namespace hog::test {
namespace {

constexpr double kSmallestPortScale = 375.0 / 640.0;
constexpr double kFingertip = 44 / kSmallestPortScale;  // port pixels

// The level map's controls and what shows that one acted.
struct MapControl {
  std::string_view kind;
  std::function<bool(Scenario&)> acted;
};

std::string rows(int n) {
  std::string reply;
  for (int i = 1; i <= n; ++i) reply += "P" + std::to_string(i) + "," + std::to_string(1000 - i) + "|";
  return reply;
}

// The level map with a table long enough for both scroll buttons to show (one row scrolled down).
void openMap(BoardDouble& board, Scenario& s) {
  board.reply("tr", rows(12));
  s.gotoRoom("Level_Map");
  ASSERT_TRUE(runUntil(s, [&] { return s.g().board.liste == 24; }, 400));
  s.wheel(-1);
  s.wait(2);
  ASSERT_EQ(s.g().board.listc, 2);
}

const MapControl kMapControls[] = {
    {ScrollUpButton::kKind, [](Scenario& s) { return s.g().board.listc < 2; }},
    {ScrollDownButton::kKind, [](Scenario& s) { return s.g().board.listc > 2; }},
    {LogoutButton::kKind, [](Scenario& s) { return !s.game().files().storageExists("gameSync.ini"); }},
    {RefreshButton::kKind, [](Scenario& s) { return s.g().board.refresh; }},
    {NamePanel::kKind, [](Scenario& s) { return s.game().dialogs().open(); }},
};

Rect touchBoxOf(Scenario& s, std::string_view kind) {
  const Instance* inst = s.game().first(kind);
  EXPECT_NE(inst, nullptr) << kind;
  return inst ? inst->touchBox() : Rect{};
}

struct Point {
  double x, y;
};
Point corner(const Rect& r, int i) {  // 1 pixel inside corner i
  return {i % 2 ? r.right - 1 : r.left + 1, i / 2 ? r.bottom - 1 : r.top + 1};
}
Point beyond(const Rect& r, int i) {  // 2 pixels beyond the middle of edge i
  const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const Point points[] = {{r.left - 2, cy}, {r.right + 2, cy}, {cx, r.top - 2}, {cx, r.bottom + 2}};
  return points[i];
}
bool inPort(const Point& p) { return p.x >= 0 && p.y >= 0 && p.x < kPortWidth && p.y < kPortHeight; }

bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(TouchAreas, EveryDrawnControlTakesAFingertipAndNoneTakesItsNeighbours) {
  BoardDouble board;
  Scenario s(board.options());
  openMap(board, s);
  struct Area {
    std::string what;
    Rect box;
  };
  std::vector<Area> map;  // the level map
  for (const MapControl& c : kMapControls) map.push_back({std::string(c.kind), touchBoxOf(s, c.kind)});
  // Neighbours that must keep their taps.
  for (std::string_view kind : {LevelMapPlayButton::kKind, LevelMapExitButton::kKind})
    map.push_back({std::string(kind), touchBoxOf(s, kind)});
  const std::vector<Area> dialog = {{"dialog Yes / OK", DialogLayer::kConfirmButton},
                                    {"dialog No / Cancel", DialogLayer::kCancelButton}};
  const std::vector<Area> ad = {{"the ad's close", sim::SimAdNetwork::kCloseArea}};
  Scenario page;
  page.gotoRoom("More_Games");
  const std::vector<Area> moreGames = {{"the More Games page's exit", touchBoxOf(page, MoreGamesExit::kKind)}};

  const std::vector<Area>* screens[] = {&map, &dialog, &ad, &moreGames};
  for (const std::vector<Area>* screen : screens) {
    for (size_t i = 0; i < screen->size(); ++i) {
      const Area& a = (*screen)[i];
      SCOPED_TRACE(a.what);
      EXPECT_GE(a.box.right - a.box.left, kFingertip);
      EXPECT_GE(a.box.bottom - a.box.top, kFingertip);
      EXPECT_TRUE(a.box.left >= 0 && a.box.top >= 0 && a.box.right <= kPortWidth && a.box.bottom <= kPortHeight);
      for (size_t j = i + 1; j < screen->size(); ++j) EXPECT_FALSE(overlap(a.box, (*screen)[j].box)) << (*screen)[j].what;
    }
  }
}

// Each point in a game of its own: a tap that acts may restart it (LOG OUT).
TEST(TouchAreas, ATapAtTheEdgeOfALevelMapControlActsAndOneBeyondActsOnNothing) {
  for (const MapControl& c : kMapControls) {
    for (int i = 0; i < 8; ++i) {
      BoardDouble board;
      Scenario s(board.options());
      openMap(board, s);
      const Rect box = touchBoxOf(s, c.kind);
      const bool inside = i < 4;
      const Point p = inside ? corner(box, i) : beyond(box, i - 4);
      if (!inPort(p)) continue;
      SCOPED_TRACE(std::string(c.kind) + (inside ? " inside at " : " beyond at ") + std::to_string(p.x) + ", " +
                   std::to_string(p.y));
      // Beyond the area only a neighbour whose own area holds the point acts.
      std::vector<bool> want;
      for (const MapControl& other : kMapControls)
        want.push_back(&other == &c ? inside : touchBoxOf(s, other.kind).contains(p.x, p.y));
      s.tap(p.x, p.y);
      for (size_t k = 0; k < std::size(kMapControls); ++k)
        EXPECT_EQ(kMapControls[k].acted(s), want[k]) << kMapControls[k].kind;
      EXPECT_EQ(s.room(), "Level_Map");
    }
  }
}

InputState tapAt(Point p) {
  InputState in;
  in.touch[0] = {true, true, false, p.x, p.y};
  return in;
}

TEST(TouchAreas, ADialogButtonTakesATapAtItsEdgeAndNotBeyond) {
  for (const bool yes : {true, false}) {
    const Rect& button = yes ? DialogLayer::kConfirmButton : DialogLayer::kCancelButton;
    for (int i = 0; i < 8; ++i) {
      DialogLayer dialogs;
      const int id = dialogs.askAsync("Use a hint?");
      const bool inside = i < 4;
      const Point p = inside ? corner(button, i) : beyond(button, i - 4);
      SCOPED_TRACE((yes ? "Yes" : "No") + std::string(inside ? " inside " : " beyond ") + std::to_string(i));
      dialogs.handleInput(tapAt(p));
      std::vector<DialogResult> results;
      dialogs.poll(results);
      EXPECT_EQ(dialogs.open(), !inside);
      if (inside) {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].id, id);
        EXPECT_EQ(results[0].status, yes ? 1 : 0);
      } else {
        EXPECT_TRUE(results.empty());
      }
    }
  }
}

TEST(TouchAreas, TheAdsCloseTakesATapAtItsEdgeAndOneBeyondIsAClickOnTheAd) {
  using sim::SimAdNetwork;
  for (int i = 0; i < 8; ++i) {
    SimAdNetwork ads(1, 1, 7);
    ads.initialise("id", 0);
    ads.makeReady(sim::AdKind::Interstitial);
    ads.showInterstitial();
    for (int f = 0; f < SimAdNetwork::kInterstitialCloseFrames; ++f) ads.update();
    std::vector<AdEvent> before;
    ads.poll(before);
    const bool inside = i < 4;
    const Point p = inside ? corner(SimAdNetwork::kCloseArea, i) : beyond(SimAdNetwork::kCloseArea, i - 4);
    if (!inPort(p)) continue;
    SCOPED_TRACE(std::string(inside ? "inside " : "beyond ") + std::to_string(p.x) + ", " + std::to_string(p.y));
    ads.handleInput(tapAt(p));
    std::vector<AdEvent> events;
    ads.poll(events);
    EXPECT_EQ(ads.showing() == sim::AdKind::None, inside);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, inside ? "interstitial_hidden" : "interstitial_clicked");
  }
}

TEST(TouchAreas, TheMoreGamesExitTakesATapAtItsEdgeAndNotBeyond) {
  for (int i = 0; i < 8; ++i) {
    Scenario s;
    s.gotoRoom("More_Games");
    const Rect box = touchBoxOf(s, MoreGamesExit::kKind);
    const bool inside = i < 4;
    const Point p = inside ? corner(box, i) : beyond(box, i - 4);
    if (!inPort(p)) continue;
    SCOPED_TRACE(std::string(inside ? "inside at " : "beyond at ") + std::to_string(p.x) + ", " + std::to_string(p.y));
    s.tap(p.x, p.y);
    s.wait(1);
    EXPECT_EQ(s.room(), inside ? "Level_Map" : "More_Games");
  }
}

}  // namespace
}  // namespace hog::test
