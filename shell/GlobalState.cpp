#include "shell/GlobalState.h"

#include <nlohmann/json.hpp>

namespace hog {

void GlobalState::toJson(nlohmann::ordered_json& o) const {
  o["muted"] = muted;
  o["credits"] = credits;
  o["current"] = current;
  o["uname"] = uname;
  o["level"] = level;
  o["hog1"] = hog1;
  o["score"] = score;
  o["multiplier"] = multiplier;
  for (int i = 1; i <= 40; ++i) o["random_number_" + std::to_string(i)] = random_number[i];
  for (int i = 1; i <= 10; ++i) o["random_level_" + std::to_string(i)] = random_level[i];

  o["hintx"] = hintx;
  o["hinty"] = hinty;
  o["hog_exit_x"] = hog_exit_x;
  o["hog_exit_y"] = hog_exit_y;
  for (int i = 1; i <= 4; ++i) {
    o["outlinex_" + std::to_string(i)] = outlinex[i];
    o["outliney_" + std::to_string(i)] = outliney[i];
  }
  o["timerx"] = timerx;
  o["timery"] = timery;
  o["multiplierx"] = multiplierx;
  o["multipliery"] = multipliery;
  o["scorex"] = scorex;
  o["scorey"] = scorey;

  o["start"] = start;
  o["gameover"] = gameover;
  o["levelclear"] = levelclear;
  o["bonustime"] = bonustime;
  o["timerkill"] = timerkill;

  o["free"] = free;
  o["iap"] = iap;
  o["play"] = play;
  o["amazon"] = amazon;
  o["ios"] = ios;
  o["test"] = test;

  o["google"] = google;
  o["played"] = played;
  o["switcher"] = switcher;
  o["ad_loaded"] = ad_loaded;
  o["video_loaded"] = video_loaded;
  o["reward_loaded"] = reward_loaded;
  o["hintad"] = hintad;
  o["hintadshown"] = hintadshown;

  o["uid"] = uid;
  o["rank"] = rank;
  o["phighscore"] = phighscore;
  o["ghighscore"] = ghighscore;
  o["lowscore"] = lowscore;
  o["rowcount"] = rowcount;
  o["refresh"] = refresh;
  o["listc"] = listc;
  o["listd"] = listd;
  o["liste"] = liste;
  o["leaderboard_x"] = leaderboard_x;
  o["leaderboard_y"] = leaderboard_y;
  o["playername_x"] = playername_x;
  o["playername_y"] = playername_y;
  o["bestscore_x"] = bestscore_x;
  o["bestscore_y"] = bestscore_y;
}

}  // namespace hog
