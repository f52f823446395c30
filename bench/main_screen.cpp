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

// Runs the game binary headless and times it from the start of the process
// to the `state` line printed right after the first drawn frame of
// Main_Screen (the start-up frame, then that one); the exit is not timed.
void ColdStartToMainScreen(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hog-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "first-frame.txt").string();
  std::ofstream(script) << "wait 2\nstate\n";
  const std::string data = (dir / "data").string();
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(HOG_BINARY), const_cast<char*>("--headless"),
                    const_cast<char*>("--script"),  const_cast<char*>(script.c_str()),
                    const_cast<char*>("--data-dir"), const_cast<char*>(data.c_str()), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, HOG_BINARY, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char c = 0;
    bool line = false;
    while (spawned && read(out[0], &c, 1) == 1)
      if (c == '\n') {
        line = true;
        break;
      }
    const auto drawn = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    if (spawned) waitpid(pid, &status, 0);
    if (!line || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game binary failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(drawn - started).count());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(ColdStartToMainScreen)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void MainScreenFrame(benchmark::State& state) {
  hog::test::Scenario s;
  s.wait(30);
  for (auto _ : state) s.wait(1);
  if (s.room() != "Main_Screen") state.SkipWithError("not on the main screen");
}
BENCHMARK(MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
