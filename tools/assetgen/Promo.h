// The sample promotion site: one catalogue of the studio's games, from which
// the six More Games pages (latest and best, for each of the three stores)
// and the games' icons are made.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct PromoIcon {
  Color top, bottom;       // the background's gradient
  char32_t main, accent;   // emoji
};

struct PromoGame {
  const char* name;
  const char* description;  // "#" breaks the line
  const char* package;      // the Play and Amazon stores' package name
  const char* iosId;        // the App Store's app id
  PromoIcon icon;
};

// promo/img/game1.png .. game6.png show them in this order; the last is this game.
inline constexpr int kPromoGames = 6;
extern const PromoGame kPromoCatalogue[kPromoGames];
inline constexpr int kThisGame = kPromoGames - 1;

// The pages' files: more_games_{latest,best}_{play,amazon,ios}.htm.
std::vector<std::string> promoPageFiles();
// Writes them into <dir>/promo/.
bool writePromoPages(const std::string& dir);

}  // namespace assetgen
