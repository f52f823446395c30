// The More Games page's headers: which page is shown, without behaviour.
#pragma once

#include "SpriteNames.h"
#include "runtime/Instance.h"

namespace hog {

class JustLaunchedHeader : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Just_Launched";
  JustLaunchedHeader() { sprite = sprites::spr_mg_just_launched; }
};

class MostPlayedHeader : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Most_Played";
  MostPlayedHeader() { sprite = sprites::spr_mg_most_played; }
};

}  // namespace hog
