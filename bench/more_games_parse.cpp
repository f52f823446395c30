// Reading a More Games page: the sample page, and a 1 MiB page of the
// worst shape (thousands of tiny games, every element missing, so each
// lookup finds nothing in the rest of the page).
#include <benchmark/benchmark.h>

#include <string>

#include "ads/MoreGamesPage.h"

namespace {

std::string samplePage() {
  std::string page = "<moreGames>";
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    page += "<game><gameName>Game " + n + "</gameName><gameDescription>A made-up game#number " + n +
            "</gameDescription><gameImage>img/game" + n + ".png</gameImage><gameURL>market://details?id=g" + n +
            "</gameURL><gamePrice>Free</gamePrice></game>\n";
  }
  return page + "</moreGames>";
}

std::string hugePage(bool listed) {
  std::string page = "<moreGames>";
  while (page.size() < (1u << 20)) page += listed ? "<game><gameName>x</gameName></game>" : "<game>x</game>";
  return page + "</moreGames>";
}

void BM_ParseSamplePage(benchmark::State& state) {
  const std::string page = samplePage();
  for (auto _ : state) benchmark::DoNotOptimize(hog::moregames::parse(page));
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(page.size()));
}
BENCHMARK(BM_ParseSamplePage);

void BM_ParseHugePage(benchmark::State& state) {
  const std::string page = hugePage(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(hog::moregames::parse(page));
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(page.size()));
}
BENCHMARK(BM_ParseHugePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
