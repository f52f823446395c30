// A scene room through the whole headless game: its opening (scene picture
// decode and colour key, the room's instances and the level's set-up), the
// first drawn frame after it, and frames of play (logic and software
// drawing) at zoom 1, zoomed in twice with the camera standing, and while a
// pinch moves the camera every frame. Each figure that has a floor reports
// itself as a multiple of that floor, measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/harness/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void stageRun(hog::GlobalState& g) {
  g.run.level = 1;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = i;
}

// Every room visited once, as a run does in its first ten levels, so that
// the objects' shapes (read from their sheets on first use) are known.
void visitEveryRoom(hog::test::Scenario& s) {
  for (int r = 1; r <= 10; ++r) {
    s.gotoRoom("Level_" + std::to_string(r));
    s.tap(480, 300);
  }
}

// Opens the next room as the level map leaves it (the texture cache just
// released), timed over the frame that enters the room with drawing left out.
double openNextRoom(hog::test::Scenario& s, int& room) {
  s.game().draw().flushTextureCache();
  s.game().setDrawEnabled(false);
  const auto started = Clock::now();
  s.gotoRoom("Level_" + std::to_string(room++ % 10 + 1));  // the request and the frame that enters it
  const double opening = seconds(started);
  s.game().setDrawEnabled(true);
  return opening;
}

void BM_OpenLevelRoom(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  visitEveryRoom(s);
  int room = 0;
  for (auto _ : state) {
    state.SetIterationTime(openNextRoom(s, room));
    state.PauseTiming();
    s.wait(1);
    state.ResumeTiming();
  }
  state.SetLabel(s.room());
}
BENCHMARK(BM_OpenLevelRoom)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first drawn frame of a room just opened: its sprite sheets come back
// into the texture cache. Floor: the room's own opening.
void BM_FirstLevelFrame(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  visitEveryRoom(s);
  int room = 0;
  double openings = 0, frames = 0;
  for (auto _ : state) {
    openings += openNextRoom(s, room);
    const auto started = Clock::now();
    s.wait(1);
    const double frame = seconds(started);
    state.SetIterationTime(frame);
    frames += frame;
  }
  state.counters["opening_ms"] = openings * 1000 / static_cast<double>(state.iterations());
  state.counters["x_opening"] = frames / openings;
}
BENCHMARK(BM_FirstLevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Frames of play in Level_3 through a camera; `camera` runs before each
// frame (and may move it). Floor: as many frames at zoom 1 (up to 300),
// timed after them in the same game.
template <class Camera>
void levelFrames(benchmark::State& state, Camera camera) {
  hog::test::Scenario s;
  stageRun(s.g());
  int frames = 0;
  const auto play = [&](int count) {
    for (int i = 0; i < count; ++i, ++frames) {
      if (frames % (50 * hog::kFrameRate) == 0) {  // before the minute runs out
        s.gotoRoom("Level_3");
        s.wait(10);
      }
      s.wait(1);
    }
  };
  play(1);
  double timed = 0;
  for (auto _ : state) {
    camera(s.game().view(), frames);
    const auto started = Clock::now();
    play(1);
    const double frame = seconds(started);
    state.SetIterationTime(frame);
    timed += frame;
  }
  state.SetLabel(std::to_string(s.game().instanceCount()) + " live instances");
  const int floorFrames = static_cast<int>(std::min<benchmark::IterationCount>(state.iterations(), 300));
  s.game().view() = hog::View{};
  play(1);
  const auto floorStarted = Clock::now();
  play(floorFrames);
  const double floor = seconds(floorStarted) / floorFrames;
  state.counters["zoom1_ms"] = floor * 1000;
  state.counters["x_zoom1"] = timed / static_cast<double>(state.iterations()) / floor;
}

void BM_LevelFrame(benchmark::State& state) {
  levelFrames(state, [](hog::View&, int) {});
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Zoomed in twice, the camera still: the player looks closely at the scene.
void BM_LevelFrameZoomed(benchmark::State& state) {
  levelFrames(state, [](hog::View& view, int) { view = {240, 160, 480, 320}; });
}
BENCHMARK(BM_LevelFrameZoomed)->Unit(benchmark::kMillisecond)->UseManualTime();

// Zoomed in twice while a pinch moves the camera by a pixel every frame.
void BM_LevelFramePinching(benchmark::State& state) {
  levelFrames(state, [](hog::View& view, int frames) { view = {240.0 + frames % 200, 160, 480, 320}; });
}
BENCHMARK(BM_LevelFramePinching)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
