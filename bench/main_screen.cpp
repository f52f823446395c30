// Start-up and the main screen: a cold start of the headless binary to the
// first drawn frame of Main_Screen, and the cost of one main-screen frame
// (logic and software drawing).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "tests/harness/Harness.h"

extern char** environ;

namespace {

// Runs the game binary headless: the start-up frame, then the first frame of Main_Screen.
void ColdStartToMainScreen(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hog-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "first-frame.txt").string();
  std::ofstream(script) << "wait 2\n";
  const std::string data = (dir / "data").string();
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    char* argv[] = {const_cast<char*>(HOG_BINARY), const_cast<char*>("--headless"),
                    const_cast<char*>("--script"),  const_cast<char*>(script.c_str()),
                    const_cast<char*>("--data-dir"), const_cast<char*>(data.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, HOG_BINARY, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game binary");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game binary failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(ColdStartToMainScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void MainScreenFrame(benchmark::State& state) {
  hog::test::Scenario s;
  s.wait(30);
  for (auto _ : state) s.wait(1);
  if (s.room() != "Main_Screen") state.SkipWithError("not on the main screen");
}
BENCHMARK(MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
