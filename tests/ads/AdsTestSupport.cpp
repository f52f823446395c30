/*
 * Supplies the ads tests with pictures, a promotion site and control over the simulated network.
 * solidPng builds its file in layers: raw rows are wrapped in an uncompressed zlib stream, and
 * chunk adds the length and checksum that each PNG part needs.
 */
#include "tests/ads/AdsTestSupport.h"

#include <algorithm>
#include <array>

namespace hog::test {

namespace {

// Table-driven CRC-32 as PNG uses it, one lookup per byte; the table is built on the first call.
std::uint32_t crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so these two are joined first.
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  put32(png, crc32(typed));
}

}  // namespace

std::string solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < w; ++x) raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  }
  std::string zlib = "\x78\x01";
  // The two running sums of Adler-32, taken over the uncompressed bytes; zlib wants them after the
  // last block.
  std::uint32_t a = 1, s2 = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    s2 = (s2 + a) % 65521;
  }
  // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. The exit
  // is at the bottom so that empty data still gets its one final block.
  for (std::size_t at = 0;; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    zlib += static_cast<char>(last ? 1 : 0);
    // The length and its complement go low byte first, unlike the numbers put32 writes.
    zlib += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
             static_cast<char>((~n >> 8) & 0xFF)};
    zlib += raw.substr(at, n);
    if (last) break;
  }
  put32(zlib, (s2 << 16) | a);

  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(w));
  put32(ihdr, static_cast<std::uint32_t>(h));
  ihdr += {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter method, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", "");
  return png;
}

// Both functions return what follows /promo/, so /promo/a/b.png is known as a/b.png.
PromoServer::PromoServer()
    : server_("GET", R"(/promo/(.*))", [](const httplib::Request& r) { return std::string(r.matches[1]); },
              [](const httplib::Request& r) { return std::string(r.matches[1]); }, {"not found", "text/plain", 404}) {}

ScenarioOptions adOptions(double fillRate, int loadFrames) {
  ScenarioOptions options;
  options.adFillRate = fillRate;
  options.adLoadFrames = loadFrames;
  return options;
}

void makeReady(Scenario& s, std::initializer_list<sim::AdKind> kinds) {
  for (sim::AdKind kind : kinds) s.ads().makeReady(kind);
  s.wait(1);  // the loaded events arrive at the end of the frame
}

int callCount(Scenario& s, const std::string& call) {
  const auto& calls = s.ads().calls();
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace hog::test
