// The save file on real files in a temporary storage folder: one read
// (start-up); one save point as the frame loop pays for it (a level map save
// point runs inside a frame at every pointer release; the disk write itself
// goes to the storage's writer thread); and one save all the way to the disk.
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
  g.board.credits = 184250;
  g.board.uname = "Player \"One\"";
  g.run.level = 57;
  g.run.score = 96300;
  g.run.multiplier = 31;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = 41 - i;
  for (int k = 1; k <= 10; ++k) g.run.random_level[k] = 11 - k;
  return g;
}

void WriteSave(benchmark::State& state) {
  StorageFolder folder;
  hog::sdl::StorageFiles files("", folder.path.string());
  hog::GlobalState g = runInProgress();
  for (auto _ : state) {
    ++g.run.score;
    if (!hog::writeSave(files, g)) {
      state.SkipWithError("the save could not be written");
      break;
    }
  }
}
BENCHMARK(WriteSave)->Unit(benchmark::kMicrosecond);

void WriteSaveToDisk(benchmark::State& state) {
  StorageFolder folder;
  hog::sdl::StorageFiles files("", folder.path.string());
  hog::GlobalState g = runInProgress();
  for (auto _ : state) {
    ++g.run.score;
    hog::writeSave(files, g);
    if (!files.flush()) {
      state.SkipWithError("the save could not be written");
      break;
    }
  }
}
BENCHMARK(WriteSaveToDisk)->Unit(benchmark::kMicrosecond);

void ReadSave(benchmark::State& state) {
  StorageFolder folder;
  hog::sdl::StorageFiles files("", folder.path.string());
  hog::writeSave(files, runInProgress());
  files.flush();
  for (auto _ : state) {
    hog::GlobalState g;
    hog::readSave(files, g);
    benchmark::DoNotOptimize(g.run.score);
  }
}
BENCHMARK(ReadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
