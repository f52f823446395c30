// The scene rooms as built: every hidden object of every room can be found by
// a tap, and the HUD stands where the start-up room put it.
#include "SpriteNames.h"
#include "ads/HintButton.h"
#include "level/FindLock.h"
#include "level/HudDisplays.h"
#include "level/HudFrame.h"
#include "level/LevelExitButton.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

class SceneRoom : public LevelTest, public ::testing::WithParamInterface<int> {};

// Ten rounds of four cover objects 1 to 40, each opening the room anew with all its objects back.
// Both the entry and the count are checked after a tap, because hitting another listed object that
// overlaps would lower the count but leave entry n standing.
TEST_P(SceneRoom, EveryHiddenObjectIsFoundByATapAtZoomOne) {
  const std::string room = "Level_" + std::to_string(GetParam());
  for (int first = 1; first <= 40; first += 4) {
    play(room, {first, first + 1, first + 2, first + 3});
    for (int n = first; n < first + 4; ++n) {
      const auto p = sim::pointInside(s.game(), HiddenObject::kindOf(n));
      ASSERT_TRUE(p) << room << " object " << n << " has no shape";
      // The limits are strict because heights 100 and 533 themselves lie outside the play band.
      EXPECT_GT(p->second, 100) << room << " object " << n << " above the play band";
      EXPECT_LT(p->second, 533) << room << " object " << n << " below the play band";
      EXPECT_GE(p->first, 0);
      EXPECT_LT(p->first, kPortWidth);
      const int before = manager().find;
      s.tap(p->first, p->second);
      EXPECT_FALSE(listed(n)) << room << ": a tap on object " << n << " did not find it";
      EXPECT_EQ(manager().find, before - 1) << room << " object " << n;
    }
    EXPECT_EQ(s.g().scene.levelclear, LevelClear::Yes) << room;
  }
}

// Range leaves out its end value, so this runs rooms 1 to 10.
INSTANTIATE_TEST_SUITE_P(Rooms, SceneRoom, ::testing::Range(1, 11));

TEST_F(LevelTest, TheHudStandsAtItsSavedPlaces) {
  // These must be set before play() opens the room, since the HUD is placed from them.
  s.g().hud.timerx = 300;
  s.g().hud.timery = 12;
  s.g().hud.hog_exit_x = 70;
  play();
  EXPECT_EQ(timer()->x, 300);
  EXPECT_EQ(timer()->y, 12);
  EXPECT_EQ(s.game().first<LevelExitButton>()->x, 70);
  for (std::string_view kind : {LevelController::kKind, FindLock::kKind, HudFrame::kKind, LevelExitButton::kKind,
                                HintButton::kKind, Countdown::kKind, MultiplierDisplay::kKind, ScoreDisplay::kKind,
                                PinchZoom::kKind})
    EXPECT_EQ(s.game().count(kind), 1) << kind;
}

TEST_F(LevelTest, ATestBuildShowsTheTileOverlayAfter250Frames) {
  s.g().edition.test = TestMode::On;
  play();
  // play() has already run 5 frames, so 244 more make 249 and the single wait below reaches the
  // 250th.
  s.wait(244);
  bool tiled = false;
  // Here a tiled drawing of any sprite counts, while the loop after the 250th frame accepts only
  // the overlay.
  for (const DrawCall& c : s.drawn()) tiled |= c.kind == DrawCall::Tiled;
  EXPECT_FALSE(tiled);
  s.wait(1);
  for (const DrawCall& c : s.drawn()) tiled |= c.kind == DrawCall::Tiled && c.name == sprites::spr_tile_overlay;
  EXPECT_TRUE(tiled);
}

}  // namespace
}  // namespace hog::test
