// One level-map frame (logic and software drawing) with a full table of ten
// rows, through the whole headless game: names that fit their column, and
// the longest legal names, each cut to its column with an ellipsis (a few
// measurements in the font a row). The floor is the same frame with an
// empty table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "leaderboard/ScoreTable.h"
#include "tests/harness/Harness.h"

namespace {

void levelMapFrame(benchmark::State& state, const std::string& name, int rows) {
  hog::test::Scenario s;
  s.g().board.uname = name;
  s.gotoRoom("Level_Map");
  auto* table = s.game().first<hog::ScoreTable>();
  s.wait(2);
  table->name_list.clear();
  for (int r = 0; r < rows; ++r) {
    table->name_list.push_back(name);
    table->name_list.push_back(std::to_string(512000 - 1000 * r));
  }
  table->dt = 1;
  s.wait(2);
  for (auto _ : state) s.wait(1);
}

void BM_LevelMapEmptyTable(benchmark::State& state) { levelMapFrame(state, "Ann Lee", 0); }
void BM_LevelMapNamesThatFit(benchmark::State& state) { levelMapFrame(state, "Ann Lee", 10); }
void BM_LevelMapLongestNames(benchmark::State& state) { levelMapFrame(state, "WWWWWWWWWWWWWW", 10); }
BENCHMARK(BM_LevelMapEmptyTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelMapNamesThatFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelMapLongestNames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
