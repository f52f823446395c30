// The game's interface art: buttons and controls, marks, notices, the level
// HUD frame, the glyph font, the more-games parts, the screen pictures, the
// promotion site's game icons and the game's own icon.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace assetgen {

// Sheets menu.png, ui.png, board.png, hud.png and glyphs.png.
bool buildInterface(const std::string& dir, nlohmann::json& index);
// One of the screen pictures, by file name (Main_Screen_BG.jpg, ...).
bool buildScreen(const std::string& file, const std::string& dir);
extern const char* const kScreens[5];
// promo/img/game1.png .. game6.png.
bool buildPromoIcons(const std::string& dir);
// The game's own icon for home screens: icons/icon-SIZE.png.
inline constexpr int kAppIconSizes[] = {192, 512};
bool buildAppIcons(const std::string& dir);

}  // namespace assetgen
