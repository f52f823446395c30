/*
 * Formats numbers and shortens UTF-8 texts by whole characters to fit a drawn width.
 */
#include "leaderboard/Texts.h"

#include <cmath>
#include <cstdio>

#include "AssetNames.h"

namespace hog {

std::string wholeNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // The largest finite double prints 309 digits; with sign and terminator that is 311 bytes.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

std::string firstCharacters(const std::string& text, std::size_t count) {
  // Between rounds pos is at the first byte of a character or at the end: a two-byte character
  // moves it from 0 to 2.
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < text.size() && n < count; ++n) {
    ++pos;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

namespace {
constexpr const char* kEllipsis = "\u2026";

std::size_t characterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string cutWithEllipsis(const std::string& text, std::size_t count) {
  std::string cut = firstCharacters(text, count);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + kEllipsis;
}
}  // namespace

std::string fitWidth(Draw& draw, const std::string& font, const std::string& text, double width) {
  if (draw.textWidth(font, text) <= width) return text;
  // The most characters that fit with the ellipsis: at least 0, fewer than all.
  std::size_t fits = 0, tooMany = characterCount(text);
  // Halves the range between fits and tooMany: when 5 of 8 characters fit, it tries 4, 6 and 5. A
  // count of 0 is never measured, so the ellipsis comes back even if it is wider than width.
  while (tooMany - fits > 1) {
    const std::size_t mid = (fits + tooMany) / 2;
    (draw.textWidth(font, cutWithEllipsis(text, mid)) <= width ? fits : tooMany) = mid;
  }
  return cutWithEllipsis(text, fits);
}

TextStyle hudText(Color color) {
  TextStyle style;
  style.font = fonts::hud;
  style.color = color;
  return style;
}

}  // namespace hog
