// The addresses the game hands on, one rule for the device and the More
// Games page: pictures come only over the web (http, https); the device opens
// only a web or store page (http, https, market, amzn, itms-apps) written in
// printable characters, so that no address reaches a browser or a store app
// as anything but one whole address. Header-only, with no platform in it.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace hog::rules {

// The scheme of an address, lower-cased ("https" for "HTTPS://x"); empty
// when the address has none (a letter, then letters, digits, "+", "-" or
// ".", then ":").
inline std::string scheme(std::string_view url) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !letter(url[0])) return {};
  std::string lower;
  for (const char c : url.substr(0, colon)) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower;
}

inline constexpr std::string_view kWebSchemes[] = {"http", "https"};
inline constexpr std::string_view kOpenableSchemes[] = {"http", "https", "market", "amzn", "itms-apps"};

// An address pictures may be fetched from.
inline bool isWebAddress(std::string_view url) {
  return std::find(std::begin(kWebSchemes), std::end(kWebSchemes), scheme(url)) != std::end(kWebSchemes);
}

// An address the device opens: of an openable scheme, every byte printable
// ASCII (no space, no control character, nothing beyond ASCII).
inline bool isOpenable(std::string_view url) {
  const bool printable = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
  return printable &&
         std::find(std::begin(kOpenableSchemes), std::end(kOpenableSchemes), scheme(url)) != std::end(kOpenableSchemes);
}

}  // namespace hog::rules
