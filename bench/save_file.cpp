// The save file on real files in a temporary storage folder: one read
// (start-up); one save point as the frame loop pays for it (a level map save
// point runs inside a frame at every pointer release; the disk write itself
// goes to the storage's writer thread); and one save all the way to the disk.
// Then the same with the game's keys after 1 to 50 MB of keys the game does
// not use: the start-up read from disk and the first save point after it,
// against their floors, the same with no such keys (argument 0).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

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

// A save file of the run in progress after `megabytes` of keys the game does not use.
void writeLargeSave(const fs::path& dir, int megabytes) {
  {
    hog::sdl::StorageFiles files("", dir.string());
    hog::writeSave(files, runInProgress());
    files.flush();
  }
  std::ifstream in(dir / hog::kSaveFile);
  const std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text = "[Options]\n";
  for (int i = 0; text.size() < static_cast<std::size_t>(megabytes) << 20; ++i)
    text += "unknown_" + std::to_string(i) + " = " + std::string(40, static_cast<char>('a' + i % 26)) + "\n";
  std::ofstream(dir / hog::kSaveFile, std::ios::binary | std::ios::trunc) << text << save.substr(save.find('\n') + 1);
}

// Start-up: a new storage on the folder reads the file from disk.
void ReadLargeSave(benchmark::State& state) {
  StorageFolder folder;
  writeLargeSave(folder.path, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    hog::sdl::StorageFiles files("", folder.path.string());
    hog::GlobalState g;
    hog::readSave(files, g);
    if (g.run.level != 57) {
      state.SkipWithError("the game's keys were not read");
      break;
    }
  }
}
BENCHMARK(ReadLargeSave)->Arg(0)->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

// The first save point after such a start-up, as the frame pays for it.
void FirstSavePointAfterLargeSave(benchmark::State& state) {
  StorageFolder folder;
  const hog::GlobalState g = runInProgress();
  for (auto _ : state) {
    state.PauseTiming();
    writeLargeSave(folder.path, static_cast<int>(state.range(0)));
    auto files = std::make_unique<hog::sdl::StorageFiles>("", folder.path.string());
    hog::GlobalState read;
    hog::readSave(*files, read);
    state.ResumeTiming();
    hog::writeSave(*files, g);
    state.PauseTiming();
    files->flush();
    files.reset();
    state.ResumeTiming();
  }
}
// A fixed count: each iteration's start-up, untimed, reads the whole file.
BENCHMARK(FirstSavePointAfterLargeSave)
    ->Arg(0)->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
