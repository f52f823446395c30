// Memory over a run: the game plays 30 levels as a player does (the level
// map between them, and the more-games page when it stands in for an ad),
// and reports the process's peak resident memory, beside the peak at the
// moment the main screen first showed (the game at rest, its floor).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "tests/harness/Harness.h"

namespace {

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void ThirtyLevelRun(benchmark::State& state) {
  constexpr int kLevels = 30;
  double atRest = 0;
  int cleared = 0;
  for (auto _ : state) {
    hog::test::ScenarioOptions options;
    options.seed = 11;
    hog::test::Scenario s(options);
    atRest = peakMegabytes();
    if (!s.tapInstance("Code_Play_Button")) {
      state.SkipWithError("no Play on the main screen");
      return;
    }
    s.wait(10);
    for (int step = 0; step < 10 * kLevels && cleared < kLevels; ++step) {
      const bool level = s.room().rfind("Level_", 0) == 0 && s.room() != "Level_Map";
      const std::string failed = hog::test::playRunStep(s);
      if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
      }
      cleared += level;
    }
  }
  state.counters["levels"] = cleared;
  state.counters["main_screen_MB"] = atRest;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(ThirtyLevelRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
