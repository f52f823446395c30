#include "leaderboard/Texts.h"

#include <cmath>
#include <cstdio>

namespace hog {

std::string wholeNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < text.size() && n < count; ++n) {
    ++pos;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

TextStyle hudText(Color color) {
  TextStyle style;
  style.font = "hud";
  style.color = color;
  return style;
}

}  // namespace hog
