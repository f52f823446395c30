// Opening a scene room (scene picture decode and colour key, the room's
// instances and the level's set-up) and one frame of play in it (logic and
// software drawing), through the whole headless game.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/harness/Harness.h"

namespace {

void stageRun(hog::GlobalState& g) {
  g.level = 1;
  for (int i = 1; i <= 40; ++i) g.random_number[i] = i;
}

void BM_OpenLevelRoom(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  int room = 0;
  for (auto _ : state) {
    s.gotoRoom("Level_" + std::to_string(room % 10 + 1));  // the request and the frame that enters it
    ++room;
  }
  state.SetLabel(s.room());
}
BENCHMARK(BM_OpenLevelRoom)->Unit(benchmark::kMillisecond);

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
