// The find list: which objects a level lists, the picture each entry shows
// in each room, and when a listed object becomes findable.
#include "SpriteNames.h"
#include "level/FindListSlot.h"
#include "tests/level/LevelFixture.h"

namespace hog::test {
namespace {

// A run layout that lists object 41 - i from key i, so each key is visible.
void reversedLayout(GlobalState& g) {
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = 41 - i;
}

class FindListBand : public LevelTest, public ::testing::WithParamInterface<int> {};

// Slot k reads key 4 * band + k, so level 11 (band 1) reads keys 5 to 8, which the reversed layout
// maps to objects 36 down to 33. No key equals its object, so a slot showing the key itself would
// fail.
TEST_P(FindListBand, SlotsListTheKeysOfTheLevelsBand) {
  const int level = GetParam();
  reversedLayout(s.g());
  s.g().run.level = level;
  s.gotoRoom("Level_4");
  const int band = (level - 1) / 10;
  for (int k = 1; k <= 4; ++k) {
    const int object = 41 - (4 * band + k);
    Instance* entry = s.game().first(FindListEntry::kindOf(object));
    ASSERT_NE(entry, nullptr) << "slot " << k << " lists object " << object;
    EXPECT_EQ(entry->x, s.g().hud.outlinex[k]);
    EXPECT_EQ(entry->y, s.g().hud.outliney[k]);
    EXPECT_FALSE(s.game().exists(FindListSlot::kindOf(k)));
  }
}

// Edges of the bands: levels 1 and 10 both give band 0, 11 opens band 1, and 91 and 100 both give
// band 9, which ends at key 40.
INSTANTIATE_TEST_SUITE_P(Levels, FindListBand, ::testing::Values(1, 10, 11, 91, 100));

TEST_F(LevelTest, SlotsWithoutAnObjectStayBare) {
  reversedLayout(s.g());
  // 0 and 41 lie just outside objects 1 to 40. Level 5 is in band 0, so slots 2 and 3 stay bare
  // while keys 1 and 4 still list 40 and 37.
  s.g().run.random_number[2] = 0;
  s.g().run.random_number[3] = 41;
  s.g().run.level = 5;
  s.gotoRoom("Level_1");
  EXPECT_TRUE(s.game().exists(FindListEntry::kindOf(40)));
  EXPECT_TRUE(s.game().exists(FindListSlot::kindOf(2)));
  EXPECT_TRUE(s.game().exists(FindListSlot::kindOf(3)));
  EXPECT_TRUE(s.game().exists(FindListEntry::kindOf(37)));
  s.wait(kGateFrames);
  EXPECT_TRUE(s.g().scene.start) << "a bare slot counts like an entry";

  // Level 101 works out as band 10, whose keys start at 41, past the 40 the layout fills.
  s.g().run.level = 101;
  s.gotoRoom("Level_1");
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(s.game().exists(FindListSlot::kindOf(k)));
  s.wait(1);
  EXPECT_TRUE(s.drewSprite(sprites::spr_outline));
}

struct PictureCase {
  int room;
  int object;
  const char* picture;
};

class EntryPicture : public LevelTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(EntryPicture, ShowsTheObjectAsDrawnInThatRoom) {
  const PictureCase& c = GetParam();
  // The other slots take the next three objects, wrapping after 40, so no object is listed twice:
  // object 40 brings 1, 2 and 3.
  open("Level_" + std::to_string(c.room),
       {c.object, 1 + c.object % 40, 1 + (c.object + 1) % 40, 1 + (c.object + 2) % 40});
  Instance* entry = s.game().first(FindListEntry::kindOf(c.object));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->sprite, c.picture);
  EXPECT_NE(s.game().sprites().find(c.picture), nullptr) << "the picture is among the assets";
  s.wait(1);
  EXPECT_TRUE(s.drewSprite(c.picture));
}

// The prefixes L1 to L4 repeat every four rooms and the suffix marks the round, so room 6 is L2
// with _II. L1 names keep 1 in the middle; the others repeat the object number.
INSTANTIATE_TEST_SUITE_P(Rooms, EntryPicture,
                         ::testing::Values(PictureCase{1, 7, "L1_1_7"}, PictureCase{2, 7, "L2_7_7"},
                                           PictureCase{3, 7, "L3_7_7"}, PictureCase{4, 7, "L4_7_7"},
                                           PictureCase{5, 7, "L1_1_7_II"}, PictureCase{6, 7, "L2_7_7_II"},
                                           PictureCase{7, 7, "L3_7_7_II"}, PictureCase{8, 7, "L4_7_7_II"},
                                           PictureCase{9, 7, "L1_1_7_III"}, PictureCase{10, 7, "L2_7_7_III"},
                                           PictureCase{6, 12, "L2_12_12_II"}, PictureCase{9, 40, "L1_1_40_III"},
                                           PictureCase{1, 1, "L1_1_1"}, PictureCase{4, 40, "L4_40_40"}));

// The lookup works on the name alone, so no level is opened. "Level_01" must fail although its
// number is in range.
TEST(EntryPictureName, NoneOutsideTheSceneRooms) {
  for (const char* room : {"Main_Screen", "Level_Map", "Level_0", "Level_11", "Level_01", "Level_"})
    EXPECT_FALSE(FindListEntry::pictureFor(room, 7)) << room;
}

TEST_F(LevelTest, AListedObjectBecomesFindableFiveFramesAfterItsEntry) {
  open("Level_7");
  s.wait(kGateFrames - 1);
  EXPECT_EQ(hidden(7)->L, 0);
  s.wait(1);
  for (int n : kListed) EXPECT_EQ(hidden(n)->L, 1) << n;
  EXPECT_EQ(hidden(8)->L, 0) << "not listed";
}

}  // namespace
}  // namespace hog::test
