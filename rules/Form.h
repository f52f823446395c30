// Form bodies (application/x-www-form-urlencoded), as the game writes them
// and the server reads them: pairs key=value joined by "&", each value
// percent-encoded. Header-only, with no platform in it.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace hog::wire {

// Percent-encodes a form value: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX
// (upper-case hex), so a space is "%20" and "+" is "%2B".
inline std::string formEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The body of these fields, in order; each value encoded, each key as it is
// (the keys of rules/Wire.h are letters).
using FormField = std::pair<std::string_view, std::string_view>;
inline std::string formBody(std::initializer_list<FormField> fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    body += key;
    body += '=';
    body += formEncode(value);
  }
  return body;
}

using Form = std::map<std::string, std::string, std::less<>>;

// A body read as a form, or why it is none (`fault` empty when it is one).
struct FormReading {
  Form form;
  std::string_view fault;
};

namespace detail {

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes formEncode, and reads "+" as a space as every form encoder may
// write it; false for a "%" without two hex digits after it.
inline bool formDecode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
      const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
      if (low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return true;
}

}  // namespace detail

// Reads a body strictly: every pair has a key and "=", escapes are "%" and
// two hex digits, "+" is a space, no key repeats.
inline FormReading readForm(std::string_view body) {
  FormReading reading;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    const std::size_t eq = pair.find('=');
    if (eq == 0 || eq == std::string_view::npos) return {{}, "body is not a form: a pair without key=value"};
    std::string key, value;
    if (!detail::formDecode(pair.substr(0, eq), key) || !detail::formDecode(pair.substr(eq + 1), value))
      return {{}, "body is not a form: bad %-escape"};
    if (!reading.form.emplace(std::move(key), std::move(value)).second) return {{}, "a key is given twice"};
  }
  return reading;
}

}  // namespace hog::wire
