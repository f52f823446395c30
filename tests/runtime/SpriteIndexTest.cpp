// The sprite index as the library reads it: every field of a good entry,
// the defaults of missing ones, and entries or whole files it cannot use.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/Sprites.h"

namespace hog::test {
namespace {

// Each test writes index text to sprites/index.json under a temporary directory, has a Sprites
// object read it, and checks what the object then holds. The tests go from a usable index, through
// one with a single usable entry, to input that fails as a whole. The directory name carries the
// process id, so test processes running side by side don't overwrite each other's file. Tests
// within one process share that path, which is why it is removed after each.
class SpriteIndex : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hog-index-" + std::to_string(::getpid()));
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Can be called repeatedly in one test: existing directories are accepted and the file is
  // truncated. The unnamed stream is destroyed at the end of its statement, so the text is flushed
  // and closed before it is read.
  bool load(const std::string& index) {
    std::filesystem::create_directories(dir / "sprites");
    std::ofstream(dir / "sprites/index.json") << index;
    return sprites.load(dir.string(), {});
  }
  Sprites sprites;
};

TEST_F(SpriteIndex, ReadsEveryFieldAndTheDefaultsOfMissingOnes) {
  ASSERT_TRUE(load(R"({
    "full": {"sheet": "a.png", "x": 3, "y": 4, "w": 20, "h": 10, "frames": 5, "xorigin": 10.5, "yorigin": 2,
             "speed": 0.25, "mask": "alpha", "unknown": {"nested": [1, 2]}},
    "bare": {"sheet": "b.png", "w": 8, "h": 6}
  })"));
  const SpriteInfo* full = sprites.find("full");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->name, "full");
  EXPECT_EQ(full->sheet, "a.png");
  EXPECT_EQ(full->sx, 3);
  EXPECT_EQ(full->sy, 4);
  EXPECT_EQ(full->w, 20);
  EXPECT_EQ(full->h, 10);
  EXPECT_EQ(full->frames, 5);
  // 10.5 and 0.25 have exact binary forms, so plain equality holds without a tolerance.
  EXPECT_EQ(full->xorigin, 10.5);
  EXPECT_EQ(full->yorigin, 2);
  EXPECT_EQ(full->speed, 0.25);
  EXPECT_TRUE(full->alphaMask);
  const SpriteInfo* bare = sprites.find("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->sx, 0);
  EXPECT_EQ(bare->frames, 1);
  EXPECT_EQ(bare->speed, 0);
  EXPECT_FALSE(bare->alphaMask);
  // The object nested under "unknown" must not count as a sprite.
  EXPECT_EQ(sprites.size(), 2u);
}

TEST_F(SpriteIndex, LeavesOutEntriesItCannotDraw) {
  // Loading still succeeds though six of the seven entries are dropped.
  ASSERT_TRUE(load(R"({
    "good": {"sheet": "a.png", "w": 8, "h": 8, "frames": 0},
    "no sheet": {"w": 8, "h": 8},
    "no width": {"sheet": "a.png", "h": 8},
    "flat": {"sheet": "a.png", "w": 8, "h": 0},
    "a number": 5,
    "a list": [{"sheet": "a.png", "w": 8, "h": 8}],
    "wrong types": {"sheet": 7, "w": "8", "h": 8}
  })"));
  EXPECT_EQ(sprites.size(), 1u);
  ASSERT_NE(sprites.find("good"), nullptr);
  EXPECT_EQ(sprites.find("good")->frames, 1) << "at least one frame";
}

TEST_F(SpriteIndex, AFileThatIsNoIndexGivesAnEmptyLibrary) {
  for (const char* index : {"", "[]", "5", R"({"cut": {"sheet": "a.png", "w": 8)", "not json"}) {
    EXPECT_FALSE(load(index)) << index;
    EXPECT_EQ(sprites.size(), 0u) << index;
  }
  // Last case: no file at all, rather than an unusable one.
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(sprites.load(dir.string(), {}));
}

}  // namespace
}  // namespace hog::test
