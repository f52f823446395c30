// The game in a window (on SDL's dummy video driver, so that no display is
// needed), as a desktop player starts it: on a machine whose sound fails to
// open, the game plays silently and says so in one line, the audio
// libraries' own complaints kept off the terminal; a terminal's stop ends it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct WindowOutcome {
  int exitCode = -1;
  std::string errors;  // standard error
};

// Starts the game with these environment settings added, stops it with
// SIGTERM after `seconds`, and collects what it wrote on standard error.
WindowOutcome runWindow(const std::vector<std::string>& env, double seconds) {
  const fs::path data = fs::temp_directory_path() / ("hog-window-" + std::to_string(getpid()));
  std::vector<std::string> vars = env;
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string binary = HOG_BINARY, flag = "--data-dir", dir = data.string();
  char* argv[] = {binary.data(), flag.data(), dir.data(), nullptr};

  WindowOutcome r;
  int err[2];
  if (pipe(err) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (started) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    kill(pid, SIGTERM);
    char buf[4096];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) r.errors.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(err[0]);
  fs::remove_all(data);
  return r;
}

TEST(WindowRun, WithoutASoundDeviceThePlayerSeesOneLineAndTheGamePlaysOn) {
  // ALSA told to use a card that no machine has: its open fails everywhere.
  const WindowOutcome r = runWindow({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "ALSA_CARD=hog-no-such-card"}, 1.5);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.errors.find("ALSA lib"), std::string::npos) << r.errors;
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  EXPECT_EQ(r.errors.rfind("hog: no sound device", 0), 0u) << r.errors;
}

}  // namespace
