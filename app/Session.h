// One running game on the desktop: its platform (a window, or headless) and
// the game the session core builds on it (app/SessionCore.h), driven by the
// window or, headless, by scripted input. The game binary, the test harness
// and the benchmarks all start the game through it.
#pragma once

#include <memory>
#include <string>

#include "app/SessionCore.h"
#include "runtime/desktop/DesktopPlatform.h"
#include "runtime/sim/Script.h"

namespace hog {

// The game's options (seed, addresses, ads, log) and the desktop's.
struct SessionOptions : GameOptions {
  bool headless = false;
  std::string dataDir;           // storage folder; empty: the user's data folder
  std::string assetDir;          // empty: the build's asset folder
  bool ios = false;
  int windowScale = 1;
};

class Session {
 public:
  explicit Session(const SessionOptions& options);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  Game& game() { return core_.game(); }
  desktop::DesktopPlatform& platform() { return *platform_; }
  sim::ScriptedInput& scriptedInput() { return scripted_; }
  DebugLog& log() { return core_.log(); }
  // What the game drew and played (the recording layers over the platform's).
  RecordingDraw& drawn() { return core_.drawn(); }
  RecordingSound& heard() { return core_.heard(); }
  DialogLayer& dialogs() { return platform_->dialogs(); }
  sim::SimAdNetwork& ads() { return core_.ads(); }

  // One frame: input from the window, or from the scripted input when headless.
  void frame();
  // Plays in the window until the game ends or the window is closed.
  void runWindow();

 private:
  SessionOptions options_;
  std::string error_;
  std::unique_ptr<desktop::DesktopPlatform> platform_;  // outlives the game
  SessionCore core_;
  sim::ScriptedInput scripted_;
};

}  // namespace hog
