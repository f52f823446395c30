// Start-up and the main screen: a cold start of the headless binary through
// the first drawn frame of Main_Screen to its exit, against a bare SDL
// program's, and the cost of one main-screen frame (logic and software drawing).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/harness/Harness.h"

extern char** environ;

namespace {

// Runs a program and times it from the start of its process to its exit;
// it must print a line and exit 0. A negative time when it does not.
double secondsToExit(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  bool line = false;
  for (char c = 0; spawned && read(out[0], &c, 1) == 1;) line = line || c == '\n';  // to the end of its output
  close(out[0]);
  int status = 0;
  if (spawned) waitpid(pid, &status, 0);
  const auto ended = std::chrono::steady_clock::now();
  if (!line || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(ended - started).count();
}

// The headless game from the start of its process to the first drawn frame
// of Main_Screen (the start-up frame, then that one), a `state` line and its
// exit; beside it, in the same iterations, the floor: a bare SDL program on
// the same dummy video driver that opens a renderer, draws one frame, prints
// a line and exits. Counters: the floor and the game's time as a multiple of it.
void ColdStartToMainScreen(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hog-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "first-frame.txt").string();
  std::ofstream(script) << "wait 2\nstate\nquit\n";
  const std::string data = (dir / "data").string();
  double game = 0, floor = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    const double f = secondsToExit({FLOOR_BINARY});
    const double g = secondsToExit({HOG_BINARY, "--headless", "--script", script, "--data-dir", data});
    if (f < 0 || g < 0) {
      state.SkipWithError(f < 0 ? "the floor program failed" : "the game binary failed");
      break;
    }
    state.SetIterationTime(g);
    game += g;
    floor += f;
  }
  std::filesystem::remove_all(dir);
  if (floor > 0) {
    state.counters["floor_ms"] = floor * 1000 / static_cast<double>(state.iterations());
    state.counters["x_floor"] = game / floor;
  }
}
BENCHMARK(ColdStartToMainScreen)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

void MainScreenFrame(benchmark::State& state) {
  hog::test::Scenario s;
  s.wait(30);
  for (auto _ : state) s.wait(1);
  if (s.room() != "Main_Screen") state.SkipWithError("not on the main screen");
}
BENCHMARK(MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
