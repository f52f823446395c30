/*
 * Synthesises sounds sample by sample in memory, measures and levels them, and writes them out as
 * WAV or Ogg Vorbis. The note and noise makers turn a start time into a sample index, lengthen the
 * buffer if it is too short and add to what it holds, so parts may overlap and come in any order.
 * The envelopes, vibrato, filters and noise sources they use carry state and are stepped once per
 * sample, from the first sample on. Echo, folding and placing work on rendered parts, and
 * levelling scales a buffer by its ear-weighted loudness. The one object shared between calls is a
 * sine table, which is not changed once built.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <complex>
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
  // The top 12 bits of a phase choose one of 4096 entries; the 20 bits left are the fraction
  // between that entry and the next.
  static constexpr int kBits = 12, kSize = 1 << kBits;
  SineTable() {
    // One entry more than a turn needs, so that reading i + 1 from the last step stays inside the
    // table.
    for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTau * i / kSize));
  }
  // A quarter turn per sample becomes 1073741824, a quarter of 2^32. Going through 64 bits lets a
  // negative or whole-turn step wrap instead of overflowing the conversion.
  static std::uint32_t step(double turnsPerSample) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(turnsPerSample * 4294967296.0)));
  }
  // Phase 1073741824 gives entry 1024 and fraction 0, the crest of the sine. Phases need no range
  // check, since unsigned overflow is exactly the wrap into the next turn.
  float operator()(std::uint32_t phase) const {
    const std::uint32_t i = phase >> (32 - kBits);
    const float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.f / (1u << (32 - kBits)));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> table_;
};

// Built on the first call and reused by every voice after that.
const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Only ever lengthens, with silence, so what is already mixed stays. The callers' start times must
// not be negative, as they become indexes into this buffer.
void grow(Samples& out, size_t n) {
  if (out.size() < n) out.resize(n, 0.f);
}

// A second-order filter with its coefficients already divided by a0. z1 and z2 remember the
// signal, so each signal needs its own copy.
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
  // k, q and a0 are used again for the second stage; the shelf above must be complete before this
  // line.
  k = std::tan(pi * 38.13547087602444 / rate), q = 0.5003270373238773;
  a0 = 1 + k / q + k * k;
  // The first three coefficients add up to zero, so a constant offset in the samples adds no
  // lasting loudness.
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  return {shelf, highPass};
}


// Converts radians to the 32-bit phase units of SineTable, about 683565276 to the radian.
constexpr double kTurnsPerRadian = 4294967296.0 / kTau;

// The pitch's bend at sample i of a note: vibrato after a short delay.
struct Vibrato {
  Vibrato(int rate, float depth, float hz) : depth(depth), step(SineTable::step(hz / rate)), dt(1.f / rate) {}
  // Call once for each sample: the phase advances with the calls, while i only sets how far the
  // vibrato has faded in.
  float operator()(int i) {
    if (depth <= 0) return 1;
    phase += step;
    // Nothing until 0.15 s, full depth from 0.35 s on. A depth of 0.012 then swings the factor
    // between 0.988 and 1.012.
    return 1 + depth * std::clamp((i * dt - 0.15f) / 0.2f, 0.f, 1.f) * sine()(phase);
  }
  float depth;
  std::uint32_t step, phase = 0;
  float dt;
};

// An envelope: a linear attack, an exponential decay (0: held) and a linear
// release after the held length.
struct Envelope {
  // Attack and release last at least one sample, so the divisions below never meet a zero. A decay
  // of 0 makes fall 1, which holds the level.
  Envelope(int rate, float attack, float decay, float held, float release)
      : attack(std::max(1, static_cast<int>(attack * rate))), held(static_cast<int>(held * rate)),
        release(std::max(release * rate, 1.f)), fall(std::exp(-decay / rate)) {}
  // Call with i rising from 0 by one: the decay is a running product and doesn't depend on i.
  float operator()(int i) {
    float e = level * (i < attack ? static_cast<float>(i) / attack : 1.f);
    // With held 100 and release 50, sample 125 is at half and sample 150 at zero. The release
    // scales whatever the attack and decay have left, so a note let go early does not jump.
    if (i > held) e *= std::max(0.f, 1 - (i - held) / release);
    level *= fall;
    return e;
  }
  int attack, held;
  float release, fall, level = 1;
};

// The state-variable filter of a trapezoid integrator: stable at any corner.
struct Svf {
  double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;
  // Changes the coefficients but not the memory in ic1 and ic2, so the corner can be moved in the
  // middle of a note.
  void tune(double hz, double q, int rate) {
    // The tangent runs to infinity at half the sample rate; the limit of 0.45 keeps g finite for
    // any hz asked for.
    g = std::tan(kTau / 2 * std::min(hz, 0.45 * rate) / rate);
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
  }
  // One step yields all three outputs at once; the caller picks low, band or high afterwards.
  void operator()(double x) {
    const double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1, ic2 = 2 * v2 - ic2;
    low = v2, band = v1, high = x - k * v1 - v2;
  }
};

// The step that band-limits a wave's jump at phase t (a share of the period dt).
float polyBlep(float t, float dt) {
  // Just after the jump the correction climbs from -1 to 0; just before it, from 0 to 1.
  // Subtracted from a saw, both sides of the jump meet at 0 instead of leaping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Lcg {
  std::uint32_t state;
  // The multiplication spreads small seeds apart, so seeds 1 and 2 don't start with nearly the
  // same numbers. A given seed repeats the same noise.
  explicit Lcg(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
  float operator()() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits are used, since the low bits of such a generator repeat after short
    // periods. They give 0 to 16777215, scaled to -1 up to just under 1.
    return static_cast<float>(state >> 8) / (1 << 23) - 1;
  }
};

}  // namespace

// Note 69 is 440 Hz and twelve notes double it: 81 gives 880 Hz.
float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// Additive voice: a sum of sines, each with its own phase and decay, under one common attack and
// release. The note takes length plus release in the buffer.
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
  // At 22050 Hz the limit is 9922.5 Hz: a partial of ratio 5.4 is kept under a 1250 Hz note (6750
  // Hz) and dropped under a 2100 Hz one (11340 Hz), where it would come close to folding back as a
  // false tone.
  for (const Partial& p : v.partials)
    if (freq * p.ratio < 0.45f * rate)  // nothing above what the rate can carry
      parts.push_back({0, SineTable::step(freq * p.ratio / rate), p.level, 1, std::exp(-v.decay * p.fade * dt)});
  // A steady note adds the whole-number step directly and skips the float multiplication, with its
  // rounding, for each partial.
  const bool bends = v.glide != 0 || v.vibrato > 0;
  Envelope env(rate, v.attack, 0, length, v.release);  // each partial decays at its own rate
  Vibrato vibrato(rate, v.vibrato, v.vibratoRate);
  for (int i = 0; i < n; ++i) {
    float bend = vibrato(i);
    // The glide is in octaves, reached at the end of the release: -0.04 ends at about 0.973 of the
    // starting pitch.
    if (v.glide != 0) bend *= std::exp2(v.glide * i * dt / (length + v.release));
    float sum = 0;
    for (Running& r : parts) {
      r.phase += bends ? static_cast<std::uint32_t>(r.step * bend) : r.step;
      sum += r.level * r.env * table(r.phase);
      r.env *= r.fall;
    }
    out[first + i] += gain * env(i) * sum;
  }
}


// Frequency modulation: one sine shifts the phase of another. The index, the depth of that shift
// in radians, decays apart from the volume, so the tone can grow duller while it still sounds.
void addFm(Samples& out, int rate, const FmVoice& v, float start, float length, float freq, float gain) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>((length + v.release) * rate);
  grow(out, static_cast<size_t>(first + n));
  const SineTable& table = sine();
  const std::uint32_t carrierStep = SineTable::step(freq / rate), modStep = SineTable::step(freq * v.ratio / rate);
  std::uint32_t carrier = 0, mod = 0;
  Envelope env(rate, v.attack, v.decay, length, v.release);
  Vibrato vibrato(rate, v.vibrato, v.vibratoRate);
  double index = v.index;
  const double indexFall = std::exp(-v.indexDecay / rate);
  for (int i = 0; i < n; ++i) {
    const float bend = vibrato(i);
    mod += v.vibrato > 0 ? static_cast<std::uint32_t>(modStep * bend) : modStep;
    carrier += v.vibrato > 0 ? static_cast<std::uint32_t>(carrierStep * bend) : carrierStep;
    // The shift may be negative or many turns long: 12 radians are about 8.2 billion units, more
    // than 32 bits hold. The 64-bit step lets it wrap to the right place in the turn.
    const auto offset = static_cast<std::uint32_t>(static_cast<std::int64_t>(index * table(mod) * kTurnsPerRadian));
    out[first + i] += gain * env(i) * table(carrier + offset);
    // The cap takes hold when a negative indexDecay makes the index grow, or when it starts above
    // 12.
    index = std::min(index * indexFall, 12.0);
  }
}

// A plucked string: a burst of noise one period long goes round a delay line, averaged and
// weakened on each pass, so the highs die first and a pitched tone remains.
void addPluck(Samples& out, int rate, float start, float length, float freq, float gain, float ring,
              float brightness, std::uint32_t seed) {
  constexpr float kDamped = 0.08f;  // seconds the string takes to stop once let go
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>((length + kDamped) * rate), held = static_cast<int>(length * rate);
  grow(out, static_cast<size_t>(first + n));
  // Averaging two neighbouring reads delays by a further half sample, taken off here. For a period
  // of 100 the reads lie 99.5 and 100.5 back, 100 on average; without this the string would sound
  // flat.
  const double period = static_cast<double>(rate) / freq, delay = period - 0.5;
  // A power of two, so a mask can wrap the index, with room for the longest read: a period of 100
  // needs 104 and gets 128.
  size_t size = 1;
  while (size < static_cast<size_t>(period) + 4) size <<= 1;
  std::vector<float> line(size, 0.f);
  // The pluck: noise, darker for a soft finger, without a constant part.
  Lcg noise(seed);
  const int burst = static_cast<int>(period);
  const float smooth = 0.15f + 0.85f * brightness;
  float y = 0, mean = 0;
  for (int k = 0; k < burst; ++k) {
    y += smooth * (noise() - y);
    line[static_cast<size_t>(k)] = y;
    mean += y / burst;
  }
  // The averaging passes a constant at full strength, so an offset left in the burst would last as
  // long as the note.
  for (int k = 0; k < burst; ++k) line[static_cast<size_t>(k)] -= mean;
  // Gain for one trip round the line. After ring seconds, ring * freq trips have brought the
  // string down by 60 dB: 2 s at 100 Hz is 200 trips of about 0.966 each. Once let go, it falls as
  // far in half of kDamped.
  const double keep = std::pow(10.0, -3 / (ring * freq)), stop = std::pow(10.0, -3 / (kDamped * 0.5 * freq));
  const size_t mask = size - 1;
  const auto read = [&](size_t at, double back) {
    // Adding size keeps the position from going negative before it becomes unsigned; the mask
    // takes it off again.
    const double where = static_cast<double>(at) - back + static_cast<double>(size);
    const size_t i = static_cast<size_t>(where);
    const float f = static_cast<float>(where - static_cast<double>(i));
    return line[i & mask] + (line[(i + 1) & mask] - line[i & mask]) * f;
  };
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(burst + i);
    const double g = i < held ? keep : stop;
    const float v = static_cast<float>(g * 0.5 * (read(at, delay) + read(at, delay + 1)));
    line[at & mask] = v;
    // The stronger damping alone would leave a small remainder; this line brings the note to zero
    // at its end.
    const float fadeOut = i < held ? 1.f : std::max(0.f, 1 - static_cast<float>(i - held) / (kDamped * rate));
    out[first + i] += gain * v * fadeOut;
  }
}

void addAnalog(Samples& out, int rate, const Analog& v, float start, float length, float freq, float gain,
               std::uint32_t seed) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>((length + v.release) * rate);
  grow(out, static_cast<size_t>(first + n));
  Lcg noise(seed);
  std::vector<float> phase(static_cast<size_t>(v.voices)), step(phase.size());
  for (size_t k = 0; k < phase.size(); ++k) {
    // Random starting phases keep the voices from all jumping together on the first cycle.
    phase[k] = (noise() + 1) / 2;
    // Spreads the voices evenly from -1 to 1: three voices with detune 0.01 run at 0.99, 1 and
    // 1.01 times the pitch.
    const float spread = v.voices > 1 ? (static_cast<float>(k) / (v.voices - 1) * 2 - 1) : 0.f;
    step[k] = freq * (1 + v.detune * spread) / rate;
  }
  Envelope env(rate, v.attack, v.decay, length, v.release);
  Vibrato vibrato(rate, v.vibrato, v.vibratoRate);
  Svf filter;
  // Voices out of step add in power, not in height, so dividing by the root keeps the level about
  // even for any number of them.
  const float norm = 1.f / std::sqrt(static_cast<float>(v.voices));
  for (int i = 0; i < n; ++i) {
    const float e = env(i), bend = vibrato(i);
    // The corner follows the envelope but is set only every 32 samples, as the tangent is costly.
    // Sample 0 is included, so the filter is tuned before its first use.
    if (i % 32 == 0) filter.tune(freq * (v.cutoff + v.envCutoff * e), 0.707 + 3 * v.resonance, rate);
    float wave = 0;
    for (size_t k = 0; k < phase.size(); ++k) {
      const float dt = step[k] * bend;
      float& t = phase[k];
      t += dt;
      if (t >= 1) t -= 1;
      if (v.saw > 0) wave += v.saw * (2 * t - 1 - polyBlep(t, dt));
      if (v.square > 0) {
        // The square also jumps halfway through its period. Its phase moved by half puts that edge
        // at 0, where polyBlep can smooth it, with the opposite sign because this edge falls.
        const float half = t + 0.5f >= 1 ? t - 0.5f : t + 0.5f;
        wave += v.square * ((t < 0.5f ? 1.f : -1.f) + polyBlep(t, dt) - polyBlep(half, dt));
      }
    }
    filter(wave * norm);
    out[first + i] += gain * e * static_cast<float>(filter.low);
  }
}

void addBandNoise(Samples& out, int rate, float start, float length, float attack, float decay, float centre,
                  float q, float gain, std::uint32_t seed) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>(length * rate);
  grow(out, static_cast<size_t>(first + n));
  Lcg noise(seed);
  Svf filter;
  filter.tune(centre, q, rate);
  // Held to 0.01 s before the end, so that the release finishes within length; unlike a note, this
  // sound adds no tail.
  Envelope env(rate, attack, decay, length - 0.01f, 0.01f);
  for (int i = 0; i < n; ++i) {
    filter(noise());
    // The band output peaks at q, which is 1 / k. Multiplying by k brings the centre back to 1, so
    // a narrower band does not get louder there.
    out[first + i] += gain * env(i) * static_cast<float>(filter.band * filter.k);
  }
}

Samples noiseBed(size_t n, int rate, float low, float high, std::uint32_t seed) {
  // The crossfade takes a second, or the whole bed if that is shorter.
  const size_t overlap = std::min(n, static_cast<size_t>(rate));
  Lcg noise(seed);
  Svf highPass, lowPass;
  highPass.tune(low, 0.707, rate);
  lowPass.tune(high, 0.707, rate);
  Samples raw(n + overlap + static_cast<size_t>(rate / 10));
  for (float& v : raw) {
    highPass(noise());
    lowPass(highPass.high);
    v = static_cast<float>(lowPass.low);
  }
  raw.erase(raw.begin(), raw.begin() + rate / 10);  // the filters settled
  // The loop's last second, fading out, laid over its first fading in: the
  // noise runs on across the seam at the same power.
  Samples out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < overlap; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(overlap);
    // Sample 0 is raw[n], the one that followed the bed's last sample raw[n - 1], so the noise is
    // continuous where the loop starts again. The squares of the two weights add up to 1.
    out[i] = raw[i] * std::sqrt(t) + raw[n + i] * std::sqrt(1 - t);
  }
  return out;
}

void addNoise(Samples& out, int rate, float start, float length, float decay, float brightness, float gain,
              std::uint32_t seed) {
  const int first = static_cast<int>(std::lround(start * rate));
  const int n = static_cast<int>(length * rate);
  grow(out, static_cast<size_t>(first + n));
  // The corner of a high-pass: brightness 0.8 puts it at 7400 Hz. Raising it thins out the lows
  // instead of adding highs.
  const float dt = 1.f / rate, rc = 1.f / (kTau * (200 + 9000 * brightness));
  const float a = rc / (rc + dt), fall = std::exp(-decay * dt);
  float y = 0, previous = 0, env = 1;
  Lcg noise(seed);
  for (int i = 0; i < n; ++i) {
    const float x = noise();
    y = a * (y + x - previous);
    previous = x;
    // 2 ms in and 10 ms out, whatever the decay, so that a burst cut short doesn't click.
    const float attack = std::min(1.f, i * dt / 0.002f), tail = std::min(1.f, (n - i) * dt / 0.01f);
    out[first + i] += gain * env * attack * tail * y;
    env *= fall;
  }
}

void place(Stereo& out, const Samples& part, float at, float gain) {
  if (out.size() < part.size()) out.resize(part.size());
  // Left, centre and right become 0, 45 and 90 degrees. With the root of two, a centred part keeps
  // its gain in both channels, and one fully to a side gets 1.414 times in that channel and none
  // in the other, the same total power.
  const float angle = static_cast<float>((std::clamp(at, -1.f, 1.f) + 1) * kTau / 8);
  const float left = gain * std::cos(angle) * std::sqrt(2.f), right = gain * std::sin(angle) * std::sqrt(2.f);
  for (size_t i = 0; i < part.size(); ++i) {
    out.left[i] += left * part[i];
    out.right[i] += right * part[i];
  }
}

// Wraps what rings past the loop's end round to its start: in a loop of 10, sample 12 is added to
// sample 2. A part that is too short is filled with silence. length divides, so it must be above
// zero.
void fold(Samples& part, size_t length) {
  for (size_t i = length; i < part.size(); ++i) part[i % length] += part[i];
  part.resize(length, 0.f);
}

void loopReverb(Stereo& out, const Samples& send, int rate, float wet, float size, float damping) {
  // Eight combs into four all-passes for each channel, the right's lines a
  // little longer than the left's (the tunings of the well-known free hall).
  const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}, kAllPasses[] = {556, 441, 341, 225};
  // The line lengths are meant for 44100 Hz; at 22050 a comb of 1116 becomes 558, the same time.
  // Feedback runs from 0.7 to 0.98 for sizes 0 to 1, and must stay below 1 or the echoes would
  // grow.
  const float feedback = 0.7f + 0.28f * size, damp = 0.4f * damping, scale = rate / 44100.f;
  if (out.size() < send.size()) out.resize(send.size());
  for (int channel = 0; channel < 2; ++channel) {
    Samples& target = channel ? out.right : out.left;
    const int spread = channel ? 23 : 0;
    // A circular buffer with its own position; store is the smoothed echo that the combs feed
    // back.
    struct Line {
      std::vector<float> buffer;
      size_t at = 0;
      float store = 0;
    };
    std::vector<Line> combs, allPasses;
    for (int c : kCombs) combs.push_back({std::vector<float>(static_cast<size_t>((c + spread) * scale), 0.f)});
    for (int a : kAllPasses) allPasses.push_back({std::vector<float>(static_cast<size_t>((a + spread) * scale), 0.f)});
    // The loop's last seconds, then the loop: it starts hearing the echoes
    // of its own end, as a loop does (they die away well within that time).
    const size_t warm = std::min(send.size(), static_cast<size_t>(4 * rate));
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = pass ? 0 : send.size() - warm; i < send.size(); ++i) {
        // At feedback 0.98 a comb can build a steady input up fiftyfold, and eight are added
        // together; the small factor offsets that.
        const float in = send[i] * 0.015f;
        float sum = 0;
        for (Line& c : combs) {
          const float y = c.buffer[c.at];
          // A low-pass inside the loop, so each round trip takes away more of the highs.
          c.store = y * (1 - damp) + c.store * damp;
          c.buffer[c.at] = in + c.store * feedback;
          if (++c.at == c.buffer.size()) c.at = 0;
          sum += y;
        }
        for (Line& a : allPasses) {
          const float delayed = a.buffer[a.at];
          a.buffer[a.at] = sum + delayed * 0.5f;
          if (++a.at == a.buffer.size()) a.at = 0;
          sum = delayed - sum;
        }
        // The first pass only fills the lines; adding it too would count the loop's end twice.
        if (pass == 1) target[i] += wet * sum;
      }
  }
}

// Works in place for sounds that play once. The length stays as it is, so the echo is heard only
// as far as s already reaches. size stretches the combs and must leave each at least one sample,
// since the position wraps by their length.
void reverb(Samples& s, int rate, float wet, float size) {
  const float kCombs[] = {0.0297f, 0.0371f, 0.0411f, 0.0437f}, kAllPasses[] = {0.005f, 0.0017f};
  // The wet signal is gathered apart, so each comb hears the dry sound and not the others' echoes.
  Samples sum(s.size(), 0.f);
  for (float seconds : kCombs) {
    std::vector<float> line(static_cast<size_t>(seconds * size * rate), 0.f);
    float damped = 0;
    for (size_t i = 0, at = 0; i < s.size(); ++i, at = (at + 1) % line.size()) {
      const float out = line[at];
      damped = out * 0.7f + damped * 0.3f;  // highs die sooner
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

namespace {

// Takes new filters on each call, so that no measurement is coloured by the sound measured before
// it.
std::vector<double> weightedPower(const Samples& samples, int rate) {
  auto filters = kWeighting(rate);
  std::vector<double> power(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double y = filters[1](filters[0](samples[i]));
    power[i] = y * y;
  }
  return power;
}

double meanPower(const Samples& samples, int rate) {
  const std::vector<double> power = weightedPower(samples, rate);
  double sum = 0;
  for (double p : power) sum += p;
  return sum / std::max<size_t>(power.size(), 1);
}

}  // namespace

double loudness(const Stereo& sound, int rate) {
  const double power = (meanPower(sound.left, rate) + meanPower(sound.right, rate)) / 2;
  // The floor keeps the logarithm finite: silence reads about -120.7.
  return 10 * std::log10(std::max(power, 1e-12)) - 0.691;
}

void levelTo(Stereo& sound, int rate, double target) {
  // The gap in decibels becomes a factor: from -24 to -18 is 10^0.3, about 2. Both channels get
  // the same gain, so the balance between them stays.
  const float gain = static_cast<float>(std::pow(10.0, (target - loudness(sound, rate)) / 20));
  for (Samples* channel : {&sound.left, &sound.right})
    for (float& s : *channel) s *= gain;
}

// Gives the mean over everything, or else the loudest tenth of a second, so a short effect isn't
// judged by the silence around it.
double loudness(const Samples& samples, int rate, bool whole) {
  const std::vector<double> power = weightedPower(samples, rate);
  const size_t window = whole ? std::max<size_t>(power.size(), 1) : static_cast<size_t>(rate / 10);
  double sum = 0, best = 0;
  for (size_t i = 0; i < power.size(); ++i) {
    sum += power[i];
    // Drops the sample that leaves the window, so the sum is always over the last window samples.
    // A sound shorter than the window is still divided by its full length, as if silence followed.
    if (i >= window) sum -= power[i - window];
    best = std::max(best, sum);
  }
  return 10 * std::log10(std::max(best / window, 1e-12)) - 0.691;
}

// The mean over blocks of 0.4 s, leaving out those at or below -70, so pauses don't pull the
// figure down. Samples after the last full block aren't counted.
double loudnessWhilePlaying(const Samples& samples, int rate) {
  const std::vector<double> power = weightedPower(samples, rate);
  const size_t block = static_cast<size_t>(rate) * 2 / 5;
  double sum = 0;
  size_t heard = 0;
  for (size_t at = 0; at + block <= power.size(); at += block) {
    double mean = 0;
    for (size_t i = at; i < at + block; ++i) mean += power[i];
    mean /= static_cast<double>(block);
    if (10 * std::log10(std::max(mean, 1e-30)) - 0.691 > -70) sum += mean, ++heard;
  }
  // The answer when no block was heard, which includes sounds shorter than one block.
  return heard ? 10 * std::log10(sum / static_cast<double>(heard)) - 0.691 : -120;
}

void levelTo(Samples& samples, int rate, double target, bool whole) {
  const float gain = static_cast<float>(std::pow(10.0, (target - loudness(samples, rate, whole)) / 20));
  for (float& s : samples) s *= gain;
}

// Adds up the power in each frequency bin over half-overlapping frames. frame must be a power of
// two. The sums are not averaged, so they grow with the sound's length and suit comparing bins
// with each other.
std::vector<double> spectrum(const Samples& s, size_t frame) {
  std::vector<double> power(frame / 2, 0.0);
  std::vector<double> window(frame);
  for (size_t i = 0; i < frame; ++i) window[i] = 0.5 - 0.5 * std::cos(kTau * i / frame);
  std::vector<std::complex<double>> x(frame);
  // Lets the last frame reach up to half its length past the end, filled with zeros: 1000 samples
  // still give one frame of 1024.
  for (size_t start = 0; start + frame <= s.size() + frame / 2; start += frame / 2) {
    for (size_t i = 0; i < frame; ++i) x[i] = (start + i < s.size() ? s[start + i] : 0.f) * window[i];
    // Puts the samples in bit-reversed order first: in a frame of 8, index 1 changes places with
    // 4. The test i < j swaps a pair once and not back again.
    for (size_t i = 1, j = 0; i < frame; ++i) {  // an iterative radix-2 transform
      size_t bit = frame >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= frame; len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -kTau / static_cast<double>(len));
      for (size_t i = 0; i < frame; i += len) {
        std::complex<double> wk = 1;
        for (size_t k = 0; k < len / 2; ++k, wk *= w) {
          const auto u = x[i + k], v = x[i + k + len / 2] * wk;
          x[i + k] = u + v, x[i + k + len / 2] = u - v;
        }
      }
    }
    for (size_t k = 0; k < frame / 2; ++k) power[k] += std::norm(x[k]);
  }
  return power;
}

// Finds the highest third-octave band whose power is within below decibels of the strongest, and
// returns its centre in Hz.
double rolloff(const std::vector<double>& power, int rate, double below) {
  const double bin = rate / 2.0 / static_cast<double>(power.size());
  std::vector<std::pair<double, double>> bands;  // centre, power
  for (double centre = 25; centre * std::exp2(1 / 6.0) < rate / 2.0; centre *= std::exp2(1 / 3.0)) {
    double sum = 0;
    // Rounded down, so a low band narrower than one bin still reads a bin. Neighbouring bands may
    // share the bin at their edge.
    for (size_t k = static_cast<size_t>(centre * std::exp2(-1 / 6.0) / bin);
         k < power.size() && static_cast<double>(k) * bin < centre * std::exp2(1 / 6.0); ++k)
      sum += power[k];
    bands.push_back({centre, sum});
  }
  double strongest = 0;
  for (const auto& b : bands) strongest = std::max(strongest, b.second);
  double top = 0;
  for (const auto& b : bands)
    if (b.second >= strongest * std::pow(10.0, -below / 10)) top = b.first;
  return top;
}

// A file that can't be opened leaves the stream failed: the writes then do nothing and the result
// is false. Numbers go out in memory order, which fits the format on a little-endian machine.
bool writeWav(const std::string& path, const Samples& samples, int rate) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
  // the data chunk's head, then the samples.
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
  // Clamped first, as a mix may go beyond 1 and would wrap to the opposite sign in 16 bits.
  for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
  return static_cast<bool>(f);
}

namespace {

// All channels must be at least as long as the first, whose length drives the loop. The pointers
// are only read during the call.
bool encode(const std::string& path, std::vector<const Samples*> channels, int rate, float quality, int serial) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), rate, quality) != 0) {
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
  auto writePage = [&] {
    // After one failed write ok stays false and nothing more is written, but the encoder runs to
    // its end so that everything is released below.
    ok = ok && std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  // The three header packets must come before any sound; the flush after them closes their page,
  // so the audio starts on a new one, as the format asks.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page)) writePage();
  // The samples in chunks, then an empty write that ends the stream.
  constexpr size_t kChunk = 4096;
  const Samples& samples = *channels[0];
  for (size_t at = 0;; at += kChunk) {
    const size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (n) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t c = 0; c < channels.size(); ++c)
        std::copy_n(channels[c]->begin() + static_cast<std::ptrdiff_t>(at), n, buffer[c]);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      // One block may yield several packets or none, and a packet may not fill a page, hence the
      // nested loops.
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) writePage();
      }
    }
    // Tested only after the encoder is drained, because the empty write is what releases the last
    // blocks.
    if (!n) break;
  }
  while (ogg_stream_flush(&stream, &page)) writePage();
  // Released in the reverse order of setup; info goes last because the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // fclose stands first so that the file is closed even when ok is false, and its result catches
  // buffered bytes that could not be written.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeOgg(const std::string& path, const Samples& samples, int rate, float quality, int serial) {
  return encode(path, {&samples}, rate, quality, serial);
}

// Both channels must have the same length, since the left one's sets how much is read from each.
bool writeOgg(const std::string& path, const Stereo& sound, int rate, float quality, int serial) {
  return encode(path, {&sound.left, &sound.right}, rate, quality, serial);
}

}  // namespace assetgen
