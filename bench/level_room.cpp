// Opening a scene room (scene picture decode and colour key, the room's
// instances and the level's set-up) and one frame of play in it (logic and
// software drawing), through the whole headless game.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/harness/Harness.h"

namespace {

void stageRun(hog::GlobalState& g) {
  g.run.level = 1;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = i;
}

// Opening: the scene picture's decode and colour key and the creation of the
// room's instances (its set-up included), timed over the frame that enters
// the room with drawing left out. Each room is opened as the level map
// leaves it: with the texture cache just released. Every room is visited once
// first, as a run does in its first ten levels, so that the objects' shapes
// (read from their sheets on first use) are known.
void BM_OpenLevelRoom(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  for (int r = 1; r <= 10; ++r) {
    s.gotoRoom("Level_" + std::to_string(r));
    s.tap(480, 300);
  }
  int room = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.game().draw().flushTextureCache();
    s.game().setDrawEnabled(false);
    state.ResumeTiming();
    s.gotoRoom("Level_" + std::to_string(room++ % 10 + 1));  // the request and the frame that enters it
    state.PauseTiming();
    s.game().setDrawEnabled(true);
    s.wait(1);
    state.ResumeTiming();
  }
  state.SetLabel(s.room());
}
BENCHMARK(BM_OpenLevelRoom)->Unit(benchmark::kMillisecond);

// The first drawn frame of a room just opened: its sprite sheets come back
// into the texture cache.
void BM_FirstLevelFrame(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  int room = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.game().draw().flushTextureCache();
    s.gotoRoom("Level_" + std::to_string(room++ % 10 + 1));
    state.ResumeTiming();
    s.wait(1);
  }
}
BENCHMARK(BM_FirstLevelFrame)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  s.gotoRoom("Level_3");
  s.wait(10);
  int frames = 0;
  for (auto _ : state) {
    s.wait(1);
    if (++frames == 50 * hog::kFrameRate) {  // before the minute runs out
      state.PauseTiming();
      s.gotoRoom("Level_3");
      s.wait(10);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(std::to_string(s.game().instanceCount()) + " live instances");
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
