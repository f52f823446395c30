// The run layout: how it is drawn and the two rules that read it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "shell/Permutation.h"
#include "shell/RunLayout.h"

namespace hog {
namespace {

// A layout easy to read back: room entry k is 11 - k, object entry i is 41 - i.
GlobalState reversedLayout() {
  // Entries count from 1, and entry 0 keeps its default. No entry equals its own index, since 11 -
  // k = k and 41 - i = i have no whole solution, so a rule that returned the index instead of the
  // entry would fail.
  GlobalState g;
  for (int k = 1; k <= 10; ++k) g.run.random_level[k] = 11 - k;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = 41 - i;
  return g;
}

TEST(RunLayout, DrawsObjectsFirstThenRoomsWithTheGamesGenerator) {
  // Two generators with the same seed give the same numbers as long as they are asked in the same
  // order, so replay can predict what drawRunLayout does with random.
  Random random(42), replay(42);
  GlobalState g;
  drawRunLayout(g, random);

  std::array<int, 40> objects;
  std::array<int, 10> rooms;
  std::iota(objects.begin(), objects.end(), 1);
  std::iota(rooms.begin(), rooms.end(), 1);
  // The order is part of what is tested: shuffling the rooms first would use up other numbers of
  // the generator and change both results.
  replay.shuffle(objects.begin(), objects.end());
  replay.shuffle(rooms.begin(), rooms.end());
  // The arrays here count from 0 and the run's entries from 1, hence the - 1.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(g.run.random_number[i], objects[i - 1]) << "random_number_" << i;
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(g.run.random_level[k], rooms[k - 1]) << "random_level_" << k;
}

TEST(RunLayout, EveryDrawReplacesBothPermutations) {
  Random random(7);
  GlobalState g;
  drawRunLayout(g, random);
  // A copy of the whole state, as the next draw overwrites g.
  const GlobalState before = g;
  drawRunLayout(g, random);
  EXPECT_TRUE(isPermutation(g.run.random_number));
  EXPECT_TRUE(isPermutation(g.run.random_level));
  EXPECT_NE(g.run.random_number, before.run.random_number);
  EXPECT_NE(g.run.random_level, before.run.random_level);
}

TEST(RunLayout, RoomForLevel) {
  struct Case {
    int level;
    std::optional<std::string> room;
  };
  // The entry read is (level - 1) % 10 + 1. Level 55 reads entry 5, which holds 11 - 5 = 6, and
  // level 100 reads entry 10, which holds 1. Levels below 1 or above 100 have no room.
  const Case cases[] = {
      {-5, std::nullopt}, {0, std::nullopt},  {1, "Level_10"}, {2, "Level_9"},    {10, "Level_1"},
      {11, "Level_10"},   {55, "Level_6"},    {91, "Level_10"}, {100, "Level_1"}, {101, std::nullopt},
      {150, std::nullopt},
  };
  GlobalState g = reversedLayout();
  for (const Case& c : cases) {
    g.run.level = c.level;
    EXPECT_EQ(roomForLevel(g), c.room) << "level " << c.level;
  }
}

TEST(RunLayout, NoRoomForABadRoomEntry) {
  // 0 and 11 are the values just outside the rooms 1 to 10; the others lie further out.
  for (int bad : {0, -1, 11, 99}) {
    GlobalState g = reversedLayout();
    g.run.random_level[3] = bad;
    // Level 23 reads the spoiled entry 3. Level 24 reads entry 4, which still holds 11 - 4 = 7, so
    // one bad entry must not spoil the layout as a whole.
    g.run.level = 23;
    EXPECT_EQ(roomForLevel(g), std::nullopt) << "entry " << bad;
    g.run.level = 24;
    EXPECT_EQ(roomForLevel(g), "Level_7") << "the other entries still count";
  }
}

TEST(RunLayout, ObjectForSlot) {
  struct Case {
    int level, slot;
    std::optional<int> object;  // with object entry i holding 41 - i
  };
  // Ten levels share a block of four entries: the entry is (level - 1) / 10 * 4 + slot. Level 55
  // slot 3 reads 5 * 4 + 3 = 23, which holds 41 - 23 = 18. Levels below 1 use the first block,
  // although roomForLevel finds no room for them. Levels above 100 and slots outside 1 to 4 have
  // no object.
  const Case cases[] = {
      {-3, 1, 40},  {0, 2, 39},    {1, 1, 40},  {1, 4, 37},  {10, 4, 37},           {11, 1, 36},
      {20, 4, 33},  {21, 1, 32},   {55, 3, 18}, {91, 1, 4},  {100, 4, 1},           {101, 1, std::nullopt},
      {250, 2, std::nullopt},      {5, 0, std::nullopt},     {5, 5, std::nullopt},
  };
  const GlobalState layout = reversedLayout();
  for (const Case& c : cases) {
    GlobalState g = layout;
    g.run.level = c.level;
    EXPECT_EQ(objectForSlot(g, c.slot), c.object) << "level " << c.level << " slot " << c.slot;
  }
}

TEST(RunLayout, NoObjectForABadObjectEntry) {
  for (int bad : {0, -2, 41}) {
    GlobalState g = reversedLayout();
    // Level 12 uses the second block, so slot 2 reads entry 1 * 4 + 2 = 6, the spoiled one. Slot 1
    // reads entry 5, which holds 41 - 5 = 36.
    g.run.random_number[6] = bad;
    g.run.level = 12;
    EXPECT_EQ(objectForSlot(g, 2), std::nullopt) << "entry " << bad;
    EXPECT_EQ(objectForSlot(g, 1), 36);
  }
}

// Over a whole run every room is played ten times, and each of its forty
// objects is listed exactly once, four different ones in every level.
TEST(RunLayout, AWholeRunListsEveryObjectOfEveryRoomOnce) {
  Random random(2024);
  GlobalState g;
  drawRunLayout(g, random);
  std::map<std::string, int> plays;
  std::set<std::pair<std::string, int>> listed;
  // The level in the state is itself the loop counter, because both rules read it from there.
  for (g.run.level = 1; g.run.level <= 100; ++g.run.level) {
    const auto room = roomForLevel(g);
    ASSERT_TRUE(room) << "level " << g.run.level;
    ++plays[*room];
    for (int slot = 1; slot <= 4; ++slot) {
      const auto object = objectForSlot(g, slot);
      ASSERT_TRUE(object) << "level " << g.run.level << " slot " << slot;
      // emplace reports false in second when the pair is already in the set, which here means an
      // object listed twice in the same room.
      EXPECT_TRUE(listed.emplace(*room, *object).second) << *room << " object " << *object << " listed twice";
    }
  }
  EXPECT_EQ(plays.size(), 10u);
  for (const auto& [room, n] : plays) EXPECT_EQ(n, 10) << room;
  // 100 levels with 4 slots make 400 listings, and 10 rooms with 40 objects make 400 pairs.
  // Without repeats, this count means that none was left out.
  EXPECT_EQ(listed.size(), 400u);
}

TEST(Permutation, RecognisesOnlyWholePermutations) {
  // Entry 0 is not part of the permutation, so this array is judged by 3, 1, 4, 2 alone.
  std::array<int, 5> p{0, 3, 1, 4, 2};
  EXPECT_TRUE(isPermutation(p));
  // In order: 4 twice, a 0 among the entries, 5 where 4 is the highest, a negative entry, and an
  // array of zeros.
  const std::array<int, 5> bad[] = {{0, 3, 1, 4, 4}, {0, 0, 1, 2, 3}, {0, 5, 1, 2, 3}, {0, -1, 1, 2, 3}, {}};
  for (const auto& b : bad) EXPECT_FALSE(isPermutation(b));
}

}  // namespace
}  // namespace hog
