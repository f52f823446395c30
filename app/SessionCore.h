// What both programs build a game from, on whichever platform they started:
// the generator seeded, the object kinds registered, the rooms read, the
// simulated ad network, and the game with its services. The desktop's
// session (app/Session.h) and the browser's main (app/web/main.cpp) each
// start their platform and hand it here; services are wired into a game
// here and nowhere else.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Game.h"
#include "runtime/Platform.h"
#include "runtime/Recording.h"
#include "runtime/Rooms.h"
#include "runtime/sim/SimAdNetwork.h"

namespace hog {

struct GameOptions {
  std::optional<unsigned> seed;  // fixed seed for every draw of the generator
  std::string leaderboardUrl;    // empty: the build setting
  std::string promoUrl;          // empty: the build setting
  double adFillRate = 1.0;
  int adLoadFrames = 120;
  bool echoLog = false;          // debug log lines also to standard error
  // Keep what the game drew and played (the recording layers over the
  // platform's drawing and sound), for tests and headless runs.
  bool record = false;
};

class SessionCore {
 public:
  explicit SessionCore(const GameOptions& options);
  ~SessionCore();  // the game first: its instances free their pictures through the platform
  SessionCore(const SessionCore&) = delete;
  SessionCore& operator=(const SessionCore&) = delete;

  // Reads the room definitions of the asset folder; it may run while the
  // platform starts. Empty when read, else why not.
  std::string readRooms(const std::string& assetDir);
  // Builds the game on the started platform, with the rooms read, and starts
  // it in its first room. `roomReady`, if given, gates every room change
  // (Game::setRoomGate). Empty when started, else why not.
  std::string start(Platform& platform, std::function<bool(const std::string& room)> roomReady = nullptr);

  // One frame on the platform: its input (a closed window ends the game),
  // the game's frame, the frame shown.
  void frame();

  Game& game() { return *game_; }
  bool started() const { return game_ != nullptr; }
  DebugLog& log() { return log_; }
  sim::SimAdNetwork& ads() { return *ads_; }
  // What the game drew and played; only with GameOptions::record.
  RecordingDraw& drawn() { return *drawn_; }
  RecordingSound& heard() { return *heard_; }

 private:
  Services services(Platform& platform);

  GameOptions options_;
  Random random_{1};
  DebugLog log_;
  Registry registry_;
  RoomLibrary rooms_;
  Platform* platform_ = nullptr;
  std::unique_ptr<RecordingDraw> drawn_;
  std::unique_ptr<RecordingSound> heard_;
  std::unique_ptr<sim::SimAdNetwork> ads_;
  std::unique_ptr<Game> game_;
  InputState input_;
};

}  // namespace hog
