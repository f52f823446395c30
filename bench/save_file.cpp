// The save file: one read (start-up) and one write (a level map save point,
// which runs inside a frame at every pointer release) on real files in a
// temporary storage folder.
#include <unistd.h>

#include <filesystem>

#include <benchmark/benchmark.h>

#include "runtime/sdl/Files.h"
#include "shell/SaveFile.h"

namespace {

namespace fs = std::filesystem;

struct StorageFolder {
  StorageFolder() : path(fs::temp_directory_path() / ("hog-bench-save-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
  }
  ~StorageFolder() { fs::remove_all(path); }
  fs::path path;
};

hog::GlobalState runInProgress() {
  hog::GlobalState g;
  g.credits = 184250;
  g.uname = "Player \"One\"";
  g.level = 57;
  g.score = 96300;
  g.multiplier = 31;
  for (int i = 1; i <= 40; ++i) g.random_number[i] = 41 - i;
  for (int k = 1; k <= 10; ++k) g.random_level[k] = 11 - k;
  return g;
}

void WriteSave(benchmark::State& state) {
  StorageFolder folder;
  hog::sdl::StorageFiles files("", folder.path.string());
  hog::GlobalState g = runInProgress();
  for (auto _ : state) {
    ++g.score;
    if (!hog::writeSave(files, g)) {
      state.SkipWithError("the save could not be written");
      break;
    }
  }
}
BENCHMARK(WriteSave)->Unit(benchmark::kMicrosecond);

void ReadSave(benchmark::State& state) {
  StorageFolder folder;
  hog::sdl::StorageFiles files("", folder.path.string());
  hog::writeSave(files, runInProgress());
  for (auto _ : state) {
    hog::GlobalState g;
    hog::readSave(files, g);
    benchmark::DoNotOptimize(g.score);
  }
}
BENCHMARK(ReadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
