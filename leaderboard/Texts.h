// Small text helpers of the leaderboard's displays.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/Services.h"

namespace hog {

// A number as a whole number without decimals.
std::string wholeNumber(double value);
// The first `count` characters of a UTF-8 text (never half a character).
std::string firstCharacters(const std::string& text, std::size_t count);
// The text as it fits a width in a font: whole, or its first characters
// followed by an ellipsis (never half a character, no blank before the
// ellipsis; the ellipsis alone when nothing more fits).
std::string fitWidth(Draw& draw, const std::string& font, const std::string& text, double width);
// The level map's texts: the HUD font in a colour, left-aligned.
TextStyle hudText(Color color);

}  // namespace hog
