// The scenario harness: the real game, headless (offscreen SDL renderer, no
// audio device: sounds are recorded), with its own storage folder and a fixed seed, driven like a
// player's session. Positions given to press/tap/move are port pixels.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Game.h"
#include "shell/GlobalState.h"

namespace hog::desktop { class DesktopPlatform; }
namespace hog::sim { class SimAdNetwork; class ScriptedInput; }

namespace hog::test {

struct ScenarioOptions {
  unsigned seed = 1;
  std::string dataDir;          // empty: a fresh temporary folder, removed at the end
  std::string leaderboardUrl;   // empty: an address where nothing listens
  std::string promoUrl;         // empty: an address where nothing listens
  double adFillRate = 0;        // share of ad loads that succeed
  int adLoadFrames = 30;        // frames an ad load takes
  bool ios = false;
  bool start = true;            // run the start-up room (one frame) and land on Main_Screen
};

enum class Key { Backspace, Up, Down, Space };

// A look-up by a name that no kind registers (the game writes it to its
// debug log) fails the test when the scenario ends, so that a check that a
// kind is absent cannot pass because its name is wrong.
class Scenario {
 public:
  explicit Scenario(ScenarioOptions options = {});
  ~Scenario();

  Game& game();
  GlobalState& g();
  const std::string& dataDir() const;

  // ---- time and input (an input takes effect in the next frame run) ----
  void wait(int frames = 1);
  void hide(int frames);                  // the app in the background for so many frames
  void press(double x, double y);
  void move(double x, double y);
  void release();
  void tap(double x, double y);           // press, one frame, release, one frame
  // Taps a point inside the collision shape of the first live instance of the
  // kind (its centre where that lies inside); false when there is none.
  bool tapInstance(const std::string& kind);
  template <Kind T>
  bool tapInstance() { return tapInstance(std::string(T::kKind)); }
  void touch2(double x, double y);
  void touch2Release();
  void key(Key key);
  void wheel(int direction);              // +1 up, -1 down
  // The next dialog takes this answer (a modal question with nothing queued answers No).
  void answerYes();
  void answerNo();
  void answerCancel();
  void answerText(const std::string& text);

  // ---- rooms ----
  void gotoRoom(const std::string& room); // goes there and runs the frame that enters it
  const std::string& room();

  // ---- what was shown, heard, opened, logged ----
  const std::vector<DrawCall>& drawn() const;          // the last frame's draw calls
  std::vector<const DrawCall*> texts() const;          // its texts
  const DrawCall* findText(const std::string& text) const;  // first text equal to it
  bool drewSprite(const std::string& sprite) const;
  const std::vector<std::string>& soundLog() const;    // "play Click", "loop Timers", "stop Timers", "music NAME"
  const std::string& music() const;                    // the tune last asked for; "" for none
  const std::string& ambience() const;                 // the ambience last asked for; "" for none
  void clearSoundLog();
  const std::vector<std::string>& openedUrls() const;
  const std::vector<std::string>& debugLog() const;
  sim::SimAdNetwork& ads();
  desktop::DesktopPlatform& platform();                       // the desktop platform under the game
  bool screenshot(const std::string& path);
  bool readPort(Pixels& out);                           // the port's pixels as last drawn
  nlohmann::ordered_json state() const;                        // as the headless `state` command prints it

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One step of a run as a player plays it: in a level room every listed
// object is tapped, then the notice; on the level map Play is tapped (after
// the moment when an ad may send the player to the more-games page); on the
// more-games page its exit. What went wrong, or nothing.
std::string playRunStep(Scenario& s);

// A frame's real length on a phone: the pause for a test that counts the
// frames a reply takes against the game's own deadlines, so that a loaded
// machine's slower loopback answers keep within them as on a phone.
inline constexpr std::chrono::microseconds kPhoneFrame{16'667};

// Runs frames until the condition holds, at most maxFrames frames, pausing
// after each frame (2 ms: answers from loopback servers arrive within a few
// frames). Whether it came true. The budget is in frames only: on a loaded
// machine frames take longer, and a limit in real time would cut short a
// wait that the game meets frame by frame.
template <class Condition>
bool runUntil(Scenario& s, Condition done, int maxFrames = 2000,
              std::chrono::microseconds pause = std::chrono::milliseconds(2)) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    s.wait(1);
    std::this_thread::sleep_for(pause);
  }
  return done();
}

}  // namespace hog::test
