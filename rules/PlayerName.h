// What a player's name may hold on the leaderboard, one rule for the game
// and the server: 1 to wire::kMaxNameChars UTF-8 characters, none of them a
// control character. The server refuses any other name (nameFault); the game
// makes whatever text it would send into such a name (boardName), so that it
// never sends one the server refuses. Header-only, with no platform in it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Wire.h"

namespace hog::wire {

// Decodes the UTF-8 character at `pos` and moves `pos` past it: its code
// point, or -1 when the bytes there are none (a bad lead or continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF, cut short); `pos` then
// stands somewhere after the lead byte.
inline long nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4 || pos + extra > text.size()) return -1;
  long code = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos++]);
    if ((byte & 0xC0) != 0x80) return -1;
    code = code << 6 | (byte & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

// C0 controls, DEL and C1 controls: U+0000-U+001F, U+007F-U+009F.
constexpr bool isControl(long code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Why the board refuses `name`, or nothing when it takes it.
inline std::optional<std::string> nameFault(std::string_view name) {
  if (name.empty()) return "name is empty";
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < name.size(); ++chars) {
    const long code = nextCodePoint(name, pos);
    if (code < 0) return "name is not UTF-8";
    if (isControl(code)) return "name holds a control character";
  }
  if (chars > kMaxNameChars) return "name is longer than " + std::to_string(kMaxNameChars) + " characters";
  return std::nullopt;
}

// `text` as a name the board takes: each byte that begins no UTF-8 character
// becomes U+FFFD, each control character a space (a tab or a line break
// between two words), and the whole is cut to its first kMaxNameChars
// characters. A name the board takes stays as it is; only an empty text
// gives an empty name.
inline std::string boardName(std::string_view text) {
  std::string name;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size() && chars < kMaxNameChars; ++chars) {
    const std::size_t start = pos;
    const long code = nextCodePoint(text, pos);
    if (code < 0) {
      name += "\uFFFD";
      pos = start + 1;
    } else if (isControl(code)) {
      name += ' ';
    } else {
      name.append(text, start, pos - start);
    }
  }
  return name;
}

}  // namespace hog::wire
