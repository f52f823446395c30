// The More Games page's headers: which page is shown, without behaviour.
#pragma once

#include "SpriteNames.h"
#include "runtime/Instance.h"

namespace hog {

class oMoreGames_Just_Launched : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Just_Launched";
  oMoreGames_Just_Launched() { sprite = sprites::spr_mg_just_launched; }
};

class oMoreGames_Most_Played : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames_Most_Played";
  oMoreGames_Most_Played() { sprite = sprites::spr_mg_most_played; }
};

}  // namespace hog
