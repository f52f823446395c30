// A small PNG writer for test pictures with transparency (uncompressed deflate blocks).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Sprites.h"

namespace hog::test {

inline std::string encodePng(const Pixels& p) {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the constant
      // is mixed in only when that bit was set.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The length counts the data alone, while the checksum covers the type as well.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  std::string raw;
  for (int y = 0; y < p.h; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(p.rgba.data()) + static_cast<size_t>(y) * p.w * 4,
               static_cast<size_t>(p.w) * 4);
  }
  std::string z = "\x78\x01";
  // A stored block holds at most 65535 bytes, so 100000 bytes make blocks of 65535 and 34465. The
  // test for at == 0 still yields one final block when there is no data.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
    // The length goes low byte first, then its complement: 3 gives 03 00 FC FF.
    z += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n), static_cast<char>(~n >> 8)};
    z.append(raw, at, n);
    if (n == 0) break;
  }
  // This Adler-32 sum covers the bytes as they were before the split into blocks.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  z += be32((b << 16) | a);
  const std::string header = be32(static_cast<std::uint32_t>(p.w)) + be32(static_cast<std::uint32_t>(p.h)) +
                             std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}

// A picture of w x h filled by colour(x, y) -> {r, g, b, a}.
template <class F>
Pixels paint(int w, int h, F colour) {
  Pixels p{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = colour(x, y);
      // Rows follow one another from the top: in a picture 4 wide, pixel (2, 1) starts at byte 24.
      for (int i = 0; i < 4; ++i) p.rgba[(static_cast<size_t>(y) * w + x) * 4 + i] = c[i];
    }
  return p;
}

}  // namespace hog::test
