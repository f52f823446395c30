// The global game state: one record, grouped by the subsystem that owns each
// part. A subsystem writes its own part; another changes it only through the
// owner's named methods. Coded states are enums and flags here; their numbers
// appear only in the save file and the JSON form, both made from the one
// table of shell/StateFields.h. Numbered fields are arrays indexed from 1
// (random_number[1] is random_number_1; index 0 is unused).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "AssetNames.h"
#include "rules/Scoring.h"
#include "runtime/Game.h"

namespace hog {

// ---- the shell's: the options and the run (saved) -----------------------------

enum class SoundSetting { Silent = 0, On = 1 };

struct Options {
  SoundSetting muted = SoundSetting::On;  // the saved name of the sound setting
  std::string current = rooms::Main_Screen;  // a room name, carried through the save
  bool soundOn() const { return muted == SoundSetting::On; }
};

struct Run {
  int level = 1;                        // 1..100; kRunOver (shell/Run.h) once all are cleared
  int hog1 = 0;                         // progress flag of the level being played
  std::int64_t score = 0;
  std::int64_t multiplier = 1;
  std::array<int, 41> random_number{};  // object permutation, [1..40]
  std::array<int, 11> random_level{};   // room permutation, [1..10]

  // Changes the level and the level map make.
  void addPoints(std::int64_t points) { rules::addUpTo(score, points); }
  void addMultiplied(std::int64_t points) { rules::addUpTo(score, points * multiplier); }
  void raiseMultiplier() { rules::addUpTo(multiplier, 1); }
  // A wrong tap: the cost off the score, the multiplier back to 1.
  void miss(std::int64_t cost) {
    score -= cost;
    multiplier = 1;
  }
  // Where they are shown: a score below 1 becomes 0, a multiplier below 1 becomes 1.
  void floorScore() { score = std::max<std::int64_t>(score, 0); }
  void floorMultiplier() { multiplier = std::max<std::int64_t>(multiplier, 1); }
  // hog1 rises to `progress`; it never falls.
  void reachProgress(int progress) { hog1 = std::max(hog1, progress); }
};

// ---- the level's: the HUD layout and the scene being played ---------------

// Where the level rooms place the HUD: the start-up room's templates write it
// (shell/HudLayout.h).
struct Hud {
  double hintx = 0, hinty = 0;
  double hog_exit_x = 0, hog_exit_y = 0;
  std::array<double, 5> outlinex{}, outliney{};  // [1..4]
  double timerx = 0, timery = 0;
  double multiplierx = 0, multipliery = 0;
  double scorex = 0, scorey = 0;
};

enum class LevelClear { No = 0, Yes = 1, Counted = 2 };  // Counted: the level map has counted it

struct Scene {
  bool start = false;     // the start gate is open
  bool gameover = false;  // the level was lost or left, or the run is over
  LevelClear levelclear = LevelClear::No;
  int bonustime = 0;      // seconds left at the clear
  bool timerkill = false; // the countdown is to stop

  bool playing() const { return start && !gameover && levelclear == LevelClear::No; }
  // The start-up room's reset: the gate closed until a level opens it.
  void closeGate() { start = false; }
  // The level map, once it has counted the clear into the run.
  void countClear() { levelclear = LevelClear::Counted; }
  // The level map, when the run is over.
  void endRun() { gameover = true; }
  // The ads: an ad took the player away from the level, or (at start-up) none has.
  void stopCountdown() { timerkill = true; }
  void cancelCountdownStop() { timerkill = false; }
};

// ---- the ads subsystem's: the edition and the ad schedule -------------------

enum class TestMode { Off = 0, On = 1, RankShown = 2 };  // On: test ads, overlays, ids; RankShown: the rank display draws

struct Edition {
  bool free = true, iap = false, play = true, amazon = false, ios = false;
  TestMode test = TestMode::Off;
};

enum class AdMoment { Armed = 0, Idle = 1, Shown = 3, NothingReady = 5 };  // the banner rooms' full-screen ad
enum class MorePage { JustLaunched = 0, MostPlayed = 1 };                 // the more-games page shown next
enum class HintAd { None = 0, Asked = 1, Open = 3 };                      // Open: the question is up (or Yes found no ad)

struct Ads {
  AdMoment google = AdMoment::Idle;
  int played = 0;  // entries counted towards the next full-screen ad
  MorePage switcher = MorePage::JustLaunched;
  bool ad_loaded = false, video_loaded = false, reward_loaded = false;
  HintAd hintad = HintAd::None;
  bool hintadshown = false;

  // The start-up room's reset: no hint ad asked for or shown.
  void forgetHintAd() {
    hintad = HintAd::None;
    hintadshown = false;
  }
};

// ---- the leaderboard's: the player on the board and the board shown --------

// A value the game asked the board for: no answer yet, none by the asker's
// time-out, or the answer as it came (a text the board may show). The state
// line holds it as a text: "e" while pending, "N/A" once timed out.
class Fetched {
 public:
  enum class State { Pending, TimedOut, Answered };
  Fetched() = default;
  static Fetched timedOut() { return Fetched(State::TimedOut, {}); }
  static Fetched answered(std::string text) { return Fetched(State::Answered, std::move(text)); }

  bool pending() const { return state_ == State::Pending; }
  bool hasTimedOut() const { return state_ == State::TimedOut; }
  // The answer; nothing while pending or after the time-out.
  const std::string* answer() const { return state_ == State::Answered ? &answer_ : nullptr; }
  // The state line's form.
  std::string text() const;
  bool operator==(const Fetched&) const = default;

 private:
  Fetched(State state, std::string answer) : state_(state), answer_(std::move(answer)) {}
  State state_ = State::Pending;
  std::string answer_;
};

inline constexpr const char* kNoName = "Enter Name";  // `uname` while no name is given

struct Board {
  std::int64_t credits = 0;           // best score (saved)
  std::string uname = kNoName;        // the player's name (saved as playername)
  std::int64_t uid = 0;
  Fetched rank, phighscore, ghighscore, lowscore;
  double rowcount = 0;
  bool refresh = false;               // the level map's panels are being fetched anew
  int listc = 0, listd = 0, liste = 0;
  double leaderboard_x = 0, leaderboard_y = 0;
  double playername_x = 0, playername_y = 0;
  double bestscore_x = 0, bestscore_y = 0;
};

struct GlobalState : GameState {
  Options options;
  Run run;
  Hud hud;
  Scene scene;
  Edition edition;
  Ads ads;
  Board board;

  void toJson(nlohmann::ordered_json& out) const override;
};

// The state of the game an instance belongs to.
inline GlobalState& globals(const Instance& inst) { return inst.game().state<GlobalState>(); }

}  // namespace hog
