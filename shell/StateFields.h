// Every field of the global state in one table: its name in the JSON form
// (the headless `state` line) in this order, and for the saved ones the save
// file's rule. The JSON form and settings.ini are both made from here, so a
// new field is a member in GlobalState.h and one line below.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "shell/GlobalState.h"
#include "shell/Run.h"

namespace hog {

// A saved field falls back to its value in a fresh state (its default in
// GlobalState.h) when its key is missing, or holds no number, an empty text
// or a number outside its rule that is not clamped.

// A saved number (under the field's name): what the save accepts, and what a
// value outside that becomes.
struct NumberRule {
  std::int64_t lo, hi;
  bool clamp;  // outside lo..hi: the nearest bound, else the fallback
};

// A saved text: its key in the save file.
struct TextRule {
  const char* key;
};

// Walks the fields in order, calling visit(name, field) for a field of the
// JSON form only, and visit(name, field, rule) for one that is also saved.
template <class State, class Visitor>
void forEachField(State& g, Visitor&& visit) {
  constexpr std::int64_t kNoLimit = std::numeric_limits<int>::max();
  const auto numbered = [&](const char* prefix, int n) { return prefix + std::to_string(n); };

  visit("muted", g.options.muted, NumberRule{0, 1, false});
  visit("credits", g.board.credits, NumberRule{0, rules::kMaxScore, true});
  visit("current", g.options.current, TextRule{"current"});
  visit("uname", g.board.uname, TextRule{"playername"});
  visit("level", g.run.level, NumberRule{1, kRunOver, true});
  visit("hog1", g.run.hog1, NumberRule{0, kNoLimit, true});
  visit("score", g.run.score, NumberRule{0, rules::kMaxScore, true});
  visit("multiplier", g.run.multiplier, NumberRule{1, rules::kMaxScore, true});
  for (int i = 1; i <= 40; ++i) visit(numbered("random_number_", i), g.run.random_number[i], NumberRule{1, 40, false});
  for (int i = 1; i <= 10; ++i) visit(numbered("random_level_", i), g.run.random_level[i], NumberRule{1, 10, false});

  visit("hintx", g.hud.hintx);
  visit("hinty", g.hud.hinty);
  visit("hog_exit_x", g.hud.hog_exit_x);
  visit("hog_exit_y", g.hud.hog_exit_y);
  for (int i = 1; i <= 4; ++i) {
    visit(numbered("outlinex_", i), g.hud.outlinex[i]);
    visit(numbered("outliney_", i), g.hud.outliney[i]);
  }
  visit("timerx", g.hud.timerx);
  visit("timery", g.hud.timery);
  visit("multiplierx", g.hud.multiplierx);
  visit("multipliery", g.hud.multipliery);
  visit("scorex", g.hud.scorex);
  visit("scorey", g.hud.scorey);

  visit("start", g.scene.start);
  visit("gameover", g.scene.gameover);
  visit("levelclear", g.scene.levelclear);
  visit("bonustime", g.scene.bonustime);
  visit("timerkill", g.scene.timerkill);

  visit("free", g.edition.free);
  visit("iap", g.edition.iap);
  visit("play", g.edition.play);
  visit("amazon", g.edition.amazon);
  visit("ios", g.edition.ios);
  visit("test", g.edition.test);

  visit("google", g.ads.google);
  visit("played", g.ads.played);
  visit("switcher", g.ads.switcher);
  visit("ad_loaded", g.ads.ad_loaded);
  visit("video_loaded", g.ads.video_loaded);
  visit("reward_loaded", g.ads.reward_loaded);
  visit("hintad", g.ads.hintad);
  visit("hintadshown", g.ads.hintadshown);

  visit("uid", g.board.uid);
  visit("rank", g.board.rank);
  visit("phighscore", g.board.phighscore);
  visit("ghighscore", g.board.ghighscore);
  visit("lowscore", g.board.lowscore);
  visit("rowcount", g.board.rowcount);
  visit("refresh", g.board.refresh);
  visit("listc", g.board.listc);
  visit("listd", g.board.listd);
  visit("liste", g.board.liste);
  visit("leaderboard_x", g.board.leaderboard_x);
  visit("leaderboard_y", g.board.leaderboard_y);
  visit("playername_x", g.board.playername_x);
  visit("playername_y", g.board.playername_y);
  visit("bestscore_x", g.board.bestscore_x);
  visit("bestscore_y", g.board.bestscore_y);
}

// A flag or a coded state as the number the save file and the JSON form hold
// (flags 0 and 1, enums their values); other numbers as they are.
template <class T>
auto asNumber(T value) {
  if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(value);
  else if constexpr (std::is_same_v<T, bool>) return value ? 1 : 0;
  else return value;
}

}  // namespace hog
