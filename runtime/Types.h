// Small value types shared by the engine and the services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hog {

inline constexpr int kFrameRate = 60;  // frames per second; every delay is counted in frames
inline constexpr int kPortWidth = 960;
inline constexpr int kPortHeight = 640;
inline constexpr int kAlarmCount = 12;

struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kBlue{0, 0, 255};

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool empty() const { return right <= left || bottom <= top; }
};

// A control takes a touch in at least this many port pixels each way: 44
// CSS pixels where the port shows smallest, a 667 x 375 phone (at 375 / 640).
inline constexpr double kFingerSize = 80;
// The touch area of a small control centred on its position (Instance::touchArea).
inline constexpr Rect kFingerArea{-kFingerSize / 2, -kFingerSize / 2, kFingerSize / 2, kFingerSize / 2};

// The camera: a rectangle of the room shown on the 960 x 640 port.
struct View {
  double x = 0, y = 0, w = kPortWidth, h = kPortHeight;
  double toRoomX(double portX) const { return x + portX * w / kPortWidth; }
  double toRoomY(double portY) const { return y + portY * h / kPortHeight; }
};

// Asynchronous results, delivered between frames to every instance handling them.
struct WebResult {
  int id = 0;
  int status = 0;       // 0 success; negative: transport failure or HTTP error
  int httpStatus = 0;   // the HTTP status code, 0 when no response came
  std::string text;     // the response body (whatever arrived)
};

struct DialogResult {
  int id = 0;
  int status = 0;       // 1: Yes / confirmed, 0: No / cancelled
  std::string text;     // the text entered (text input only)
};

struct ImageLoaded {
  int id = 0;           // the picture handle returned by Web::loadPicture
  int status = 0;       // 0 or more: success
};

struct AdEvent {
  bool hasData = true;           // false: the network's event data was corrupted
  std::string type;              // e.g. "interstitial_loaded"; empty when missing
  std::optional<double> value;   // success flag for loaded/shown/reward kinds
};

}  // namespace hog
