/*
 * Turns a request body into checked values, throwing a Rejection with status 400 at the first
 * thing wrong. parseForm splits and decodes the body into a map, field looks a key up in it, and
 * the parse and check functions each take one decoded text. Decoding works on bytes and doesn't
 * look at the encoding, so text is known to be UTF-8 only once checkName has passed it.
 */
#include "server/Validation.h"

#include <charconv>

namespace hog::server {
namespace {

Rejection bad(const std::string& reason) { return Rejection(400, reason); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" at the
      // end is refused. The second digit is read only if the first was good.
      int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
      int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
      if (low < 0) throw bad("body is not a form: bad %-escape");
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

// Decodes one UTF-8 character at `pos`, advancing it; -1 when malformed
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF).
long nextCodePoint(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4 || pos + extra > text.size()) return -1;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 continuation bytes.
  // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  long code = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    auto byte = static_cast<unsigned char>(text[pos++]);
    if ((byte & 0xC0) != 0x80) return -1;
    code = code << 6 | (byte & 0x3F);
  }
  // The smallest code that needs each length; C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  static constexpr long kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

}  // namespace

Form parseForm(std::string_view body) {
  Form form;
  while (!body.empty()) {
    std::size_t end = body.find('&');
    std::string_view pair = body.substr(0, end);
    // One "&" at the very end leaves an empty body and is accepted; "a=1&&b=2" yields an empty
    // pair and is refused.
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    std::size_t eq = pair.find('=');
    if (eq == 0 || eq == std::string_view::npos) throw bad("body is not a form: a pair without key=value");
    std::string key = decode(pair.substr(0, eq));
    // Keys are compared after decoding, so "%61=1&a=2" counts as a repeat of "a".
    if (!form.emplace(key, decode(pair.substr(eq + 1))).second) throw bad("a key is given twice");
  }
  return form;
}

const std::string& field(const Form& form, std::string_view key) {
  auto it = form.find(key);
  if (it == form.end()) throw bad("missing key " + std::string(key));
  return it->second;
}

long long parseCount(std::string_view text, std::string_view what) {
  long long value = 0;
  // Any 18 digits fit in a long long, so from_chars below can't overflow and its result needs no
  // check.
  bool digits = !text.empty() && text.size() <= 18 &&
                text.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) throw bad(std::string(what) + " is not a whole number");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long long parseScore(std::string_view text) {
  if (text.starts_with('-') && text.size() > 1 &&
      text.find_first_not_of("0123456789", 1) == std::string_view::npos)
    throw bad("score is negative");
  long long score = parseCount(text, "score");
  if (score > rules::kMaxScore) throw bad("score is above " + std::to_string(rules::kMaxScore));
  return score;
}

long long parsePlayer(std::string_view text, long long idFactor) {
  long long u = parseCount(text, wire::kPlayer);
  // With a factor of 7, "21" is player 3 and "22" is refused. The factor must not be 0.
  if (u % idFactor != 0) throw bad("u is not a valid player id");
  return u / idFactor;
}

const std::string& checkName(const std::string& name) {
  if (name.empty()) throw bad("name is empty");
  std::size_t chars = 0;
  // Counts code points, not bytes: nextCodePoint moves pos past a whole character, so a two-byte
  // letter adds one to chars.
  for (std::size_t pos = 0; pos < name.size(); ++chars) {
    long code = nextCodePoint(name, pos);
    if (code < 0) throw bad("name is not UTF-8");
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) throw bad("name holds a control character");
  }
  if (chars > wire::kMaxNameChars) throw bad("name is longer than " + std::to_string(wire::kMaxNameChars) + " characters");
  return name;
}

}  // namespace hog::server
