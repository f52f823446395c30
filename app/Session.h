// One running game with everything it needs: the platform (a window, or
// headless), the services, the rooms, the object kinds and the engine.
// The game binary and the test harness both start the game through it, and
// services are wired into a game here and nowhere else.
#pragma once

#include <memory>
#include <string>

#include "runtime/DialogLayer.h"
#include "runtime/Game.h"
#include "runtime/Recording.h"
#include "runtime/desktop/DesktopPlatform.h"
#include "runtime/sim/Script.h"
#include "runtime/sim/SimAdNetwork.h"

namespace hog {

struct SessionOptions {
  bool headless = false;
  std::optional<unsigned> seed;  // fixed seed for every draw of the generator
  std::string dataDir;           // storage folder; empty: the user's data folder
  std::string assetDir;          // empty: the build's asset folder
  std::string leaderboardUrl;    // empty: the build setting
  std::string promoUrl;          // empty: the build setting
  double adFillRate = 1.0;
  int adLoadFrames = 120;
  bool ios = false;
  bool echoLog = false;          // debug log lines also to standard error
  int windowScale = 1;
};

class Session {
 public:
  explicit Session(const SessionOptions& options);
  ~Session();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  Game& game() { return *game_; }
  desktop::DesktopPlatform& platform() { return *platform_; }
  sim::ScriptedInput& scriptedInput() { return scripted_; }
  DebugLog& log() { return log_; }
  // What the game drew and played (the recording layers over the platform's).
  RecordingDraw& drawn() { return *drawn_; }
  RecordingSound& heard() { return *heard_; }
  DialogLayer& dialogs() { return dialogs_; }
  sim::SimAdNetwork& ads() { return *ads_; }

  // One frame: input from the window, or from the scripted input when headless.
  void frame();
  // Plays in the window until the game ends or the window is closed.
  void runWindow();

 private:
  Services services();

  SessionOptions options_;
  std::string error_;
  Random random_{1};
  DebugLog log_;
  Registry registry_;
  RoomLibrary rooms_;
  std::unique_ptr<desktop::DesktopPlatform> platform_;
  std::unique_ptr<RecordingDraw> drawn_;
  std::unique_ptr<RecordingSound> heard_;
  DialogLayer dialogs_;
  std::unique_ptr<sim::SimAdNetwork> ads_;
  std::unique_ptr<Game> game_;
  sim::ScriptedInput scripted_;
  InputState windowInput_;
};

}  // namespace hog
