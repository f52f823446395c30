/*
 * Renders notes and noise bursts as mono float samples, measures and adjusts their loudness, and
 * encodes them as WAV or Ogg Vorbis. Sounds are built up in one shared buffer: addNote and
 * addNoise lengthen it as needed and add to what is there, so overlapping parts mix in any order.
 * reverb and levelTo then rework the finished buffer in place, levelling last because the reverb
 * changes the loudness. The writers only read the samples.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <vorbis/vorbisenc.h>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

// One period of a sine, read with linear interpolation at a phase kept as a
// 32-bit fraction of a turn: the voices' partials are many, and this is far
// cheaper than std::sin for each sample.
class SineTable {
 public:
  static constexpr int kBits = 12, kSize = 1 << kBits;
  // The extra entry at kSize lets the interpolation read table_[i + 1] at the last index without
  // wrapping.
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTau * i / kSize));
  }
  static std::uint32_t step(double turnsPerSample) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(turnsPerSample * 4294967296.0)));
  }
  // The top 12 bits pick the entry and the low 20 bits the fraction between neighbours: phase
  // 0x40000000, a quarter turn, gives entry 1024 and fraction 0.
  float operator()(std::uint32_t phase) const {
    const std::uint32_t i = phase >> (32 - kBits);
    const float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.f / (1u << (32 - kBits)));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> table_;
};

const SineTable& sine() {
  static const SineTable table;
  return table;
}

void grow(Samples& out, size_t n) {
  if (out.size() < n) out.resize(n, 0.f);
}

// A second-order filter whose z1 and z2 carry over between samples, so a new signal needs a fresh
// copy. z1 must be updated before z2, as it uses the old z2.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double operator()(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of K-weighting (a shelf for the head, a high-pass for the
// ear's low end), for any sample rate.
std::array<Biquad, 2> kWeighting(int rate) {
  const double pi = kTau / 2;
  double k = std::tan(pi * 1681.974450955533 / rate), q = 0.7071752369554196;
  double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / rate), q = 0.5003270373238773;
  a0 = 1 + k / q + k * k;
  // The numerator sums to zero, so a constant offset in the samples adds nothing to the loudness
  // once the filter settles.
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  return {shelf, highPass};
}

}  // namespace

// Twelve notes double the frequency and 69 is 440 Hz, so 57 gives 220 Hz.
float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// Sums the partials sample by sample under a shared attack and release. start must not be
// negative, since it becomes an index into out.
void addNote(Samples& out, int rate, const Voice& v, float start, float length, float freq, float gain) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>((length + v.release) * rate);
  grow(out, static_cast<size_t>(first + n));
  const SineTable& table = sine();
  const float dt = 1.f / rate;
  struct Running {
    std::uint32_t phase = 0, step;
    float level, env = 1, fall;
  };
  std::vector<Running> parts;
  for (const Partial& p : v.partials)
    if (freq * p.ratio < 0.45f * rate)  // nothing above what the rate can carry
      parts.push_back({0, SineTable::step(freq * p.ratio / rate), p.level, 1, std::exp(-v.decay * p.fade * dt)});
  const bool bends = v.glide != 0 || v.vibrato > 0;
  const std::uint32_t vibratoStep = SineTable::step(v.vibratoRate / rate);
  std::uint32_t vibratoPhase = 0;
  const int attack = std::max(1, static_cast<int>(v.attack * rate)), held = static_cast<int>(length * rate);
  // At least one sample, so a voice without release doesn't divide by zero.
  const float release = std::max(v.release * rate, 1.f);
  for (int i = 0; i < n; ++i) {
    float env = i < attack ? static_cast<float>(i) / attack : 1.f;
    // Multiplies the attack ramp rather than replacing it, so a note shorter than its attack fades
    // from the level it reached.
    if (i > held) env *= std::max(0.f, 1 - (i - held) / release);
    float bend = 1;
    if (bends) {
      const float t = i * dt;
      if (v.glide != 0) bend = std::exp2(v.glide * t / (length + v.release));
      if (v.vibrato > 0) {
        vibratoPhase += vibratoStep;
        // Vibrato starts at 0.15 s and is full at 0.35 s; at 0.25 s a depth of 0.012 counts as
        // 0.006.
        const float depth = v.vibrato * std::clamp((t - 0.15f) / 0.2f, 0.f, 1.f);
        bend *= 1 + depth * (table(vibratoPhase));
      }
    }
    float sum = 0;
    for (Running& r : parts) {
      // The bend scales the step, not the phase, so the pitch moves without a jump in the wave.
      // Overflow of the phase just drops whole turns.
      r.phase += bends ? static_cast<std::uint32_t>(r.step * bend) : r.step;
      sum += r.level * r.env * table(r.phase);
      r.env *= r.fall;
    }
    out[first + i] += gain * env * sum;
  }
}

void addNoise(Samples& out, int rate, float start, float length, float decay, float brightness, float gain,
              std::uint32_t seed) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>(length * rate);
  grow(out, static_cast<size_t>(first + n));
  // rc sets the high-pass corner: brightness 0.8 puts it at 7400 Hz.
  const float dt = 1.f / rate, rc = 1.f / (kTau * (200 + 9000 * brightness));
  const float a = rc / (rc + dt), fall = std::exp(-decay * dt);
  float y = 0, previous = 0, env = 1;
  std::uint32_t state = seed * 2654435761u + 1;
  for (int i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly and map to -1 up to just below 1.
    const float x = static_cast<float>(state >> 8) / (1 << 23) - 1;
    y = a * (y + x - previous);
    previous = x;
    // A 2 ms rise and a 10 ms fall to the end keep the burst from clicking at its edges.
    const float attack = std::min(1.f, i * dt / 0.002f), tail = std::min(1.f, (n - i) * dt / 0.01f);
    out[first + i] += gain * env * attack * tail * y;
    env *= fall;
  }
}

// The buffer keeps its length, so echoes past its end are cut off. size stretches only the combs,
// and their delay lines must come out at least one sample long.
void reverb(Samples& s, int rate, float wet, float size) {
  const float kCombs[] = {0.0297f, 0.0371f, 0.0411f, 0.0437f}, kAllPasses[] = {0.005f, 0.0017f};
  Samples sum(s.size(), 0.f);
  for (float seconds : kCombs) {
    std::vector<float> line(static_cast<size_t>(seconds * size * rate), 0.f);
    float damped = 0;
    for (size_t i = 0, at = 0; i < s.size(); ++i, at = (at + 1) % line.size()) {
      const float out = line[at];
      damped = out * 0.7f + damped * 0.3f;  // highs die sooner
      // The damping filter passes low tones at full level, so 0.8 bounds the feedback and the
      // echoes die out: ten rounds leave about a tenth.
      line[at] = s[i] + damped * 0.8f;
      sum[i] += out * 0.25f;
    }
  }
  for (float seconds : kAllPasses) {
    std::vector<float> line(static_cast<size_t>(seconds * rate), 0.f);
    for (size_t i = 0, at = 0; i < sum.size(); ++i, at = (at + 1) % line.size()) {
      const float delayed = line[at], in = sum[i];
      line[at] = in + delayed * 0.5f;
      sum[i] = delayed - in * 0.5f;
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += wet * sum[i];
}

double loudness(const Samples& samples, int rate, bool whole) {
  auto filters = kWeighting(rate);
  std::vector<double> power(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double y = filters[1](filters[0](samples[i]));
    power[i] = y * y;
  }
  // A sound shorter than the window is still divided by the whole window, so it reads quieter. The
  // minimum of 1 covers an empty sound.
  const size_t window = whole ? std::max<size_t>(power.size(), 1) : static_cast<size_t>(rate / 10);
  double sum = 0, best = 0;
  for (size_t i = 0; i < power.size(); ++i) {
    sum += power[i];
    if (i >= window) sum -= power[i - window];
    best = std::max(best, sum);
  }
  // The floor makes silence read about -120.7 instead of minus infinity.
  return 10 * std::log10(std::max(best / window, 1e-12)) - 0.691;
}

void levelTo(Samples& samples, int rate, double target, bool whole) {
  // Decibels to an amplitude factor: a sound at -24 with target -18 is scaled by about 2. Peaks
  // aren't limited here; writeWav clamps them.
  const float gain = static_cast<float>(std::pow(10.0, (target - loudness(samples, rate, whole)) / 20));
  for (float& s : samples) s *= gain;
}

bool writeWav(const std::string& path, const Samples& samples, int rate) {
  std::ofstream f(path, std::ios::binary);
  // Writes the bytes as they lie in memory, so the little-endian WAV fields rely on a
  // little-endian host.
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8, plus the data.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
  return static_cast<bool>(f);
}

bool writeOgg(const std::string& path, const Samples& samples, int rate, float quality, int serial) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    std::fclose(f);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  bool ok = true;
  ogg_page page;
  // After one failed write ok stays false and later pages are skipped, while encoding runs on to
  // the common cleanup.
  auto writePage = [&] {
    ok = ok && std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  // The three header packets must precede the audio; the flush after them ends their page, so
  // audio starts on a new one.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page)) writePage();
  // The samples in chunks, then an empty write that ends the stream.
  constexpr size_t kChunk = 4096;
  // 10000 samples go in as 4096, 4096, 1808 and then 0.
  for (size_t at = 0;; at += kChunk) {
    const size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (n) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) writePage();
      }
    }
    // Leaves only after the blocks released by the empty write have been drained.
    if (!n) break;
  }
  while (ogg_stream_flush(&stream, &page)) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // fclose comes first in the test so that the file is closed even when ok is false; it also
  // reports a failed final flush.
  return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
