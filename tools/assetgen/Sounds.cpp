#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>


namespace assetgen {

namespace {
constexpr float kTau = 6.2831853f;

// A struck tone: a few harmonics under an exponential decay with a soft attack.
void addTone(std::vector<float>& out, float start, float freq, float length, float decay, float gain,
             std::initializer_list<float> harmonics) {
  int first = static_cast<int>(start * kSampleRate), n = static_cast<int>(length * kSampleRate);
  if (static_cast<int>(out.size()) < first + n) out.resize(first + n, 0.f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    float env = std::min(1.f, t / 0.003f) * std::exp(-t * decay) * std::min(1.f, (length - t) / 0.01f);
    float v = 0, k = 1;
    int h = 1;
    for (float amp : harmonics) {
      v += amp * std::sin(kTau * freq * h * t) * k;
      k *= 0.8f;
      ++h;
    }
    out[first + i] += gain * env * v;
  }
}
}  // namespace

std::vector<float> clickSound() {
  std::vector<float> out;
  addTone(out, 0, 1900, 0.045f, 120, 0.45f, {1.f, 0.3f});
  addTone(out, 0, 950, 0.045f, 90, 0.25f, {1.f});
  return out;
}

std::vector<float> rightSound() {
  std::vector<float> out;
  addTone(out, 0.00f, 1046.5f, 0.35f, 9, 0.32f, {1.f, 0.4f, 0.15f});   // C6
  addTone(out, 0.12f, 1568.0f, 0.55f, 6, 0.34f, {1.f, 0.4f, 0.15f});   // G6
  addTone(out, 0.12f, 2093.0f, 0.40f, 10, 0.10f, {1.f});               // sparkle
  return out;
}

std::vector<float> wrongSound() {
  int n = static_cast<int>(0.32f * kSampleRate);
  std::vector<float> out(n);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    float freq = 150 - 40 * t / 0.32f;
    phase += kTau * freq / kSampleRate;
    // A soft square: a few odd harmonics.
    float v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
    float env = std::min(1.f, t / 0.005f) * std::min(1.f, (0.32f - t) / 0.04f);
    out[i] = 0.4f * env * v;
  }
  return out;
}

std::vector<float> timerSound() {
  std::vector<float> out(kSampleRate, 0.f);
  std::vector<float> tick;
  addTone(tick, 0, 2600, 0.06f, 110, 0.5f, {1.f, 0.5f});
  addTone(tick, 0, 800, 0.06f, 80, 0.3f, {1.f});
  std::vector<float> tock;
  addTone(tock, 0, 2000, 0.06f, 110, 0.45f, {1.f, 0.5f});
  addTone(tock, 0, 620, 0.06f, 80, 0.3f, {1.f});
  // Two strikes a second; both die out long before the loop point.
  for (size_t i = 0; i < tick.size(); ++i) out[i] += tick[i];
  for (size_t i = 0; i < tock.size(); ++i) out[kSampleRate / 2 + i] += tock[i];
  return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
  return static_cast<bool>(f);
}

bool writeSounds(const std::string& dir) {
  std::string d = dir + "/sounds/";
  return writeWav(d + "Click.wav", clickSound()) && writeWav(d + "Right.wav", rightSound()) &&
         writeWav(d + "Wrong.wav", wrongSound()) && writeWav(d + "Timers.wav", timerSound());
}

}  // namespace assetgen
