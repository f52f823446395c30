// The global game state: the one record every room reads and writes directly.
// Numbered fields are arrays indexed from 1 (random_number[1] is
// random_number_1; index 0 is unused).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "runtime/Game.h"

namespace hog {

// The highest score the game keeps, for the run's score, the best score and
// the multiplier alike: 2^53 - 1, the largest whole number that every number
// type on both sides of the leaderboard holds exactly. A run may pass what
// one pass through the 100 levels reaches (a failed level played again after
// a restart), so no lower ceiling applies.
inline constexpr std::int64_t kMaxScore = (std::int64_t{1} << 53) - 1;

// Adds `points` (at most 100 times kMaxScore) to a score or a multiplier of
// at most kMaxScore, which then stays at most kMaxScore: a tampered save can
// never make play overflow.
inline void addUpTo(std::int64_t& value, std::int64_t points) { value = std::min(value + points, kMaxScore); }

struct GlobalState : GameState {
  // ---- saved (settings.ini) ----
  int muted = 1;                  // 1: sounds play, 0: silent
  std::int64_t credits = 0;       // best score
  std::string current = "Main_Screen";
  std::string uname = "Enter Name";
  int level = 1;
  int hog1 = 0;
  std::int64_t score = 0;
  std::int64_t multiplier = 1;
  std::array<int, 41> random_number{};  // object permutation, [1..40]
  std::array<int, 11> random_level{};   // room permutation, [1..10]

  // ---- level HUD layout, copied from the start-up room's templates ----
  double hintx = 0, hinty = 0;
  double hog_exit_x = 0, hog_exit_y = 0;
  std::array<double, 5> outlinex{}, outliney{};  // [1..4]
  double timerx = 0, timery = 0;
  double multiplierx = 0, multipliery = 0;
  double scorex = 0, scorey = 0;

  // ---- transient ----
  int start = 0;
  int gameover = 0;
  int levelclear = 0;
  int bonustime = 0;
  int timerkill = 0;

  // ---- edition, store-channel and test flags ----
  int free = 1, iap = 0, play = 1, amazon = 0, ios = 0, test = 0;

  // ---- ad schedule and readiness ----
  int google = 1, played = 0, switcher = 0;
  int ad_loaded = 0, video_loaded = 0, reward_loaded = 0;
  int hintad = 0, hintadshown = 0;

  // ---- leaderboard ----
  std::int64_t uid = 0;
  std::string rank = "e", phighscore = "e", ghighscore = "e", lowscore = "e";
  double rowcount = 0;
  int refresh = 0;
  int listc = 0, listd = 0, liste = 0;
  double leaderboard_x = 0, leaderboard_y = 0;
  double playername_x = 0, playername_y = 0;
  double bestscore_x = 0, bestscore_y = 0;

  void toJson(nlohmann::ordered_json& out) const override;
};

// The state of the game an instance belongs to.
inline GlobalState& globals(const Instance& inst) { return inst.game().state<GlobalState>(); }

}  // namespace hog
