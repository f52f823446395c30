// The session core builds the same game on every platform: on the null
// platform (no drawing, no storage, no network) a seed plays the run it
// plays on the desktop's, and the frame the core runs ends the game when the
// platform's input says the window was closed.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "app/Session.h"
#include "app/SessionCore.h"
#include "runtime/NullServices.h"
#include "runtime/sim/Script.h"
#include "tests/platform/TempDir.h"

namespace hog {
namespace {

GameOptions seeded(unsigned seed) {
  GameOptions o;
  o.seed = seed;
  o.adFillRate = 0;
  return o;
}

// What a run is made of, whatever draws it: the room, the frame, the global
// state and the kinds and places of the live instances (their boxes come
// from the sprites, which the null platform has none of).
nlohmann::ordered_json run(const Game& game) {
  nlohmann::ordered_json state = sim::stateJson(game);
  for (auto& instance : state["instances"]) instance = {instance["kind"], instance["x"], instance["y"]};
  state.erase("view");
  return state;
}

class OnTheNullPlatform : public ::testing::Test {
 protected:
  void start(SessionCore& core) {
    ASSERT_EQ(core.readRooms(build::kAssetDir), "");
    ASSERT_EQ(core.start(platform), "");
  }
  NullPlatform platform;
};

TEST_F(OnTheNullPlatform, ASeedPlaysTheRunItPlaysOnTheDesktop) {
  SessionCore core(seeded(11));
  start(core);
  test::TempDir data;
  SessionOptions options;
  static_cast<GameOptions&>(options) = seeded(11);
  options.headless = true;
  options.dataDir = data.path();
  Session desktop(options);
  ASSERT_TRUE(desktop.ok()) << desktop.error();

  for (int frame = 0; frame < 240; ++frame) {
    ASSERT_EQ(run(core.game()), run(desktop.game())) << "frame " << frame;
    core.frame();
    desktop.frame();
  }
  EXPECT_EQ(core.game().roomName(), "Main_Screen");
}

TEST_F(OnTheNullPlatform, AnotherSeedLaysTheRunOutAnew) {
  SessionCore one(seeded(1)), other(seeded(2));
  start(one);
  NullPlatform second;
  ASSERT_EQ(other.readRooms(build::kAssetDir), "");
  ASSERT_EQ(other.start(second), "");
  one.frame();
  other.frame();
  EXPECT_NE(run(one.game())["globals"], run(other.game())["globals"]);
}

// A platform whose window is closed after a few frames.
class ClosingPlatform : public NullPlatform {
 public:
  void pollInput(InputState& in) override {
    NullPlatform::pollInput(in);
    in.quit = ++polled_ > 3;
  }
  int polled_ = 0;
};

TEST(SessionCore, AClosedWindowEndsTheGameWithoutAnotherFrame) {
  ClosingPlatform platform;
  SessionCore core(seeded(1));
  ASSERT_EQ(core.readRooms(build::kAssetDir), "");
  ASSERT_EQ(core.start(platform), "");
  for (int i = 0; i < 10 && !core.game().ended(); ++i) core.frame();
  EXPECT_TRUE(core.game().ended());
  EXPECT_EQ(core.game().frameCount(), 3);
}

TEST(SessionCore, RoomsThatCannotBeReadAreNamedAsTheReason) {
  test::TempDir empty;
  SessionCore core(seeded(1));
  const std::string error = core.readRooms(empty.path());
  EXPECT_TRUE(error.starts_with("cannot load the rooms: ")) << error;
}

}  // namespace
}  // namespace hog
