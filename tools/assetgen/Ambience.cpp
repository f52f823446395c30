#include "Ambience.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "Canvas.h"

namespace assetgen {

namespace {

constexpr int kRate = kAmbienceRate;
const size_t kLength = static_cast<size_t>(kAmbienceSeconds * kRate);

const Voice kTick{{{1, 1, 1}, {2.7f, 0.5f, 1.6f}, {5.2f, 0.2f, 2.5f}}, 0.001f, 70, 0.01f};
const Voice kBigTick{{{1, 1, 1}, {2.3f, 0.6f, 1.4f}, {4.1f, 0.3f, 2}}, 0.001f, 35, 0.02f};
const Voice kChirp{{{1, 1, 1}, {2, 0.12f, 1.5f}}, 0.004f, 4, 0.01f};
const Voice kGull{{{1, 1, 1}, {2, 0.6f, 1}, {3, 0.35f, 1}, {4, 0.2f, 1}, {5, 0.1f, 1}}, 0.03f, 1.5f, 0.08f, 0.025f, 17};
const Voice kCoo{{{1, 1, 1}, {2, 0.3f, 1}, {3, 0.08f, 1}}, 0.04f, 2, 0.08f, 0.04f, 9};
const Voice kCreak{{{1, 1, 1}, {2, 0.8f, 1}, {3, 0.6f, 1}, {4, 0.5f, 1}, {5, 0.4f, 1}, {6, 0.3f, 1}, {7, 0.25f, 1}, {9, 0.15f, 1}},
                   0.08f, 1.2f, 0.15f, 0.05f, 23};
const Voice kBubble{{{1, 1, 1}}, 0.002f, 40, 0.01f, 0, 5, 0.9f};
const Voice kPlink{{{1, 1, 1}, {2.1f, 0.2f, 2}}, 0.001f, 30, 0.01f, 0, 5, 0.5f};

// A loop being made: mono parts, each placed between left and right, some in
// a room's echo; beds in two channels of their own noise.
class Scene {
 public:
  explicit Scene(std::uint64_t seed) : rng(seed) { out.resize(kLength); send.resize(kLength, 0.f); }

  Rng rng;

  std::uint32_t seed() { return static_cast<std::uint32_t>(rng.next()); }
  float uniform(float lo, float hi) { return rng.uniform(lo, hi); }

  // A steady bed between two frequencies, different noise in each side, its
  // level shaped by `swell` (a function of the loop's seconds, periodic).
  void bed(float low, float high, float gain, const std::function<float(double)>& swell = nullptr) {
    for (Samples* side : {&out.left, &out.right}) {
      Samples noise = noiseBed(kLength, kRate, low, high, seed());
      for (size_t i = 0; i < kLength; ++i) (*side)[i] += gain * noise[i] * (swell ? swell(static_cast<double>(i) / kRate) : 1.f);
    }
  }

  // A mono part, folded into the loop, placed and sent to the echo.
  void part(Samples p, float at, float gain, float echo) {
    fold(p, kLength);
    place(out, p, at, gain);
    for (size_t i = 0; i < kLength; ++i) send[i] += gain * echo * p[i];
  }

  Stereo finish(float room) {
    loopReverb(out, send, kRate, room, 0.5f, 0.5f);
    levelTo(out, kRate, kAmbienceLoudness);
    return std::move(out);
  }

  Stereo out;
  Samples send;
};

// The loop's seconds as a fraction of a whole number of periods, so that
// a swell of about `seconds` repeats exactly with the loop.
double cycles(double t, double seconds) {
  const double n = std::max(1.0, std::round(kAmbienceSeconds / seconds));
  return t * n / kAmbienceSeconds;
}
float slowSwell(double t, double seconds, float depth) {
  return static_cast<float>(1 - depth + depth * (0.5 + 0.5 * std::sin(6.283185307 * cycles(t, seconds))));
}

// A clock: `beat` seconds between strikes, the tock lower than the tick.
void clock(Scene& s, float beat, float pitch, float at, float gain, bool big) {
  Samples p;
  const int strikes = static_cast<int>(std::lround(kAmbienceSeconds / beat));
  for (int k = 0; k < strikes; ++k) {
    const float t = static_cast<float>(kAmbienceSeconds * k / strikes);
    const float hz = pitch * (k % 2 ? 0.8f : 1.f);
    addNote(p, kRate, big ? kBigTick : kTick, t, 0.04f, hz, 0.6f);
    addBandNoise(p, kRate, t, 0.02f, 0.0005f, 250, 5000, 1, 0.3f, s.seed());  // the escapement's click
  }
  s.part(std::move(p), at, gain, 0.5f);
}

// Rain on glass: many small drops, now and then a bigger one that rings,
// each side of the window its own; and the hiss of the rest of the rain.
void rain(Scene& s, float perSecond, float brightness, float gain) {
  const int drops = static_cast<int>(perSecond * kAmbienceSeconds);
  for (float side : {-1.f, 1.f}) {
    Samples p;
    for (int k = 0; k < drops; ++k) {
      const float t = s.uniform(0, kAmbienceSeconds), size = std::pow(s.uniform(0.05f, 1), 2.f);
      addBandNoise(p, kRate, t, 0.015f, 0.0005f, 320, s.uniform(2500, 6000) * brightness, 2, 0.5f * size, s.seed());
      if (s.rng.chance(0.06f)) addNote(p, kRate, kPlink, t, 0.03f, s.uniform(1800, 3800) * brightness, 0.25f * size);
    }
    s.part(std::move(p), side * s.uniform(0.2f, 0.6f), gain, 0.2f);
  }
  s.bed(900 * brightness, 9000, gain * 0.05f);
}

// Songbirds: short phrases of chirps and trills here and there.
void birds(Scene& s, int songs, float gain) {
  for (int k = 0; k < songs; ++k) {
    Samples p;
    float t = static_cast<float>(kAmbienceSeconds * (k + s.uniform(0, 0.7f)) / songs);
    const float pitch = s.uniform(2500, 4500), glide = s.uniform(-0.8f, 0.8f);
    const int notes = s.rng.range(3, 9);
    const bool trill = s.rng.chance(0.4f);
    for (int n = 0; n < notes; ++n) {
      Voice v = kChirp;
      v.glide = trill ? glide * 0.3f : glide * (n % 2 ? -1.f : 1.f);
      const float length = trill ? 0.03f : s.uniform(0.05f, 0.12f);
      addNote(p, kRate, v, t, length, pitch * s.uniform(0.85f, 1.15f), 0.5f);
      t += length + (trill ? 0.02f : s.uniform(0.04f, 0.12f));
    }
    s.part(std::move(p), s.uniform(-0.8f, 0.8f), gain * s.uniform(0.4f, 1), 0.6f);
  }
}

// The sea: each wave rising, breaking and drawing back over about eight seconds.
void waves(Scene& s, float gain) {
  const int count = static_cast<int>(std::lround(kAmbienceSeconds / 8));
  std::vector<float> crest(static_cast<size_t>(count)), strength(crest.size());
  for (int k = 0; k < count; ++k) crest[k] = static_cast<float>(kAmbienceSeconds * k / count) + s.uniform(0, 2), strength[k] = s.uniform(0.6f, 1);
  const auto surge = [&](double t, float rise, float fall) {
    float e = 0.15f;
    for (int k = 0; k < count; ++k)
      for (double wrap : {-kAmbienceSeconds, 0.0, kAmbienceSeconds}) {
        const double d = t - crest[k] - wrap;
        e += strength[k] * static_cast<float>(d < 0 ? std::exp(-d * d / (2 * rise * rise)) : std::exp(-d / fall));
      }
    return e;
  };
  s.bed(80, 700, gain, [&](double t) { return surge(t, 1.6f, 3.5f); });                // the swell
  s.bed(700, 9000, gain * 0.6f, [&](double t) { return std::pow(surge(t - 0.3, 0.5f, 1.8f), 1.5f); });  // the wash
}

// Gulls far off: a few falling cries.
void gulls(Scene& s, int calls, float gain) {
  for (int k = 0; k < calls; ++k) {
    Samples p;
    float t = static_cast<float>(kAmbienceSeconds * (k + s.uniform(0, 0.6f)) / calls);
    const int cries = s.rng.range(2, 4);
    for (int n = 0; n < cries; ++n) {
      Voice v = kGull;
      v.glide = -s.uniform(0.2f, 0.5f);
      addNote(p, kRate, v, t, s.uniform(0.2f, 0.35f), s.uniform(1100, 1500), 0.4f);
      t += s.uniform(0.35f, 0.6f);
    }
    s.part(std::move(p), s.uniform(-0.7f, 0.7f), gain, 0.8f);
  }
}

// A simmering pot: small bubbles rising.
void simmer(Scene& s, float perSecond, float gain) {
  Samples p;
  const int bubbles = static_cast<int>(perSecond * kAmbienceSeconds);
  for (int k = 0; k < bubbles; ++k)
    addNote(p, kRate, kBubble, s.uniform(0, kAmbienceSeconds), s.uniform(0.02f, 0.05f), s.uniform(250, 700),
            s.uniform(0.2f, 1));
  s.part(std::move(p), -0.35f, gain, 0.3f);
}

// Wood creaking under a weight, now and then.
void creaks(Scene& s, int count, float gain) {
  for (int k = 0; k < count; ++k) {
    Samples p;
    Voice v = kCreak;
    v.glide = s.uniform(-0.3f, 0.3f);
    addNote(p, kRate, v, static_cast<float>(kAmbienceSeconds * (k + s.uniform(0, 0.5f)) / count), s.uniform(0.4f, 0.9f),
            s.uniform(90, 170), 0.3f);
    s.part(std::move(p), s.uniform(-0.6f, 0.6f), gain, 0.6f);
  }
}

// A crowd talking: many voices, each a run of vowel-like syllables.
void murmur(Scene& s, int voices, float gain) {
  for (int v = 0; v < voices; ++v) {
    Samples p;
    const float formant = s.uniform(350, 900);
    for (float t = s.uniform(0, 2); t < kAmbienceSeconds;) {
      const int syllables = s.rng.range(3, 12);
      for (int k = 0; k < syllables; ++k, t += s.uniform(0.12f, 0.25f))
        addBandNoise(p, kRate, t, 0.18f, 0.03f, 9, formant * s.uniform(0.8f, 1.4f), 3, s.uniform(0.4f, 1), s.seed());
      t += s.uniform(0.5f, 3);
    }
    s.part(std::move(p), s.uniform(-0.9f, 0.9f), gain * s.uniform(0.3f, 1), 0.7f);
  }
}

// Pigeons on the roofs: a soft coo or two.
void coos(Scene& s, int count, float gain) {
  for (int k = 0; k < count; ++k) {
    Samples p;
    float t = static_cast<float>(kAmbienceSeconds * (k + s.uniform(0, 0.5f)) / count);
    for (int n = 0; n < 3; ++n, t += 0.45f) addNote(p, kRate, kCoo, t, n == 1 ? 0.4f : 0.2f, s.uniform(380, 460), 0.5f);
    s.part(std::move(p), s.uniform(-0.7f, 0.7f), gain, 0.6f);
  }
}

// A page turned somewhere in the room.
void pages(Scene& s, int count, float gain) {
  for (int k = 0; k < count; ++k) {
    Samples p;
    const float t = static_cast<float>(kAmbienceSeconds * (k + s.uniform(0.1f, 0.6f)) / count);
    for (int n = 0; n < 6; ++n)
      addBandNoise(p, kRate, t + n * 0.045f, 0.08f, 0.01f, 25, s.uniform(2500, 5500), 1.2f, s.uniform(0.4f, 1), s.seed());
    s.part(std::move(p), s.uniform(-0.5f, 0.5f), gain, 0.5f);
  }
}

// A clockwork toy wound up: a quick run of clicks.
void windUp(Scene& s, int count, float gain) {
  for (int k = 0; k < count; ++k) {
    Samples p;
    const float t = static_cast<float>(kAmbienceSeconds * (k + s.uniform(0.1f, 0.6f)) / count);
    for (int n = 0; n < 14; ++n) addNote(p, kRate, kTick, t + n * 0.055f, 0.02f, 3200, 0.4f);
    s.part(std::move(p), s.uniform(-0.6f, 0.6f), gain, 0.4f);
  }
}

struct Room {
  const char* name;
  std::uint64_t seed;
  void (*make)(Scene&);
  float echo;  // the room's reverb
};

const Room kRoomAmbience[10] = {
    {"Ambience_Kitchen", 0xA1, [](Scene& s) {
       clock(s, 1, 1900, 0.55f, 0.35f, false);
       simmer(s, 9, 0.25f);
       s.bed(120, 6000, 0.05f);
     }, 0.3f},
    {"Ambience_Garden", 0xA2, [](Scene& s) {
       s.bed(250, 3000, 0.12f, [](double t) { return slowSwell(t, 8, 0.7f) * slowSwell(t, 3, 0.3f); });
       birds(s, 14, 0.5f);
     }, 0.4f},
    {"Ambience_Beach", 0xA3, [](Scene& s) {
       waves(s, 0.3f);
       gulls(s, 3, 0.18f);
     }, 0.5f},
    {"Ambience_Workshop", 0xA4, [](Scene& s) {
       clock(s, 1, 1500, -0.45f, 0.35f, true);
       clock(s, 0.25f, 3600, 0.5f, 0.12f, false);  // a clockwork at work on the bench
       s.bed(60, 1200, 0.06f);
     }, 0.35f},
    {"Ambience_Library", 0xA5, [](Scene& s) {
       clock(s, 1.5f, 900, -0.5f, 0.4f, true);
       pages(s, 3, 0.15f);
       s.bed(80, 5000, 0.04f);
     }, 0.6f},
    {"Ambience_Bedroom", 0xA6, [](Scene& s) {
       rain(s, 35, 0.9f, 0.35f);
       clock(s, 1, 2200, 0.6f, 0.12f, false);
     }, 0.3f},
    {"Ambience_Attic", 0xA7, [](Scene& s) {
       rain(s, 70, 0.6f, 0.3f);
       s.bed(300, 1400, 0.12f, [](double t) { return slowSwell(t, 12, 0.85f); });  // wind round the roof
       creaks(s, 3, 0.3f);
     }, 0.5f},
    {"Ambience_Greenhouse", 0xA8, [](Scene& s) {
       rain(s, 55, 1.2f, 0.35f);
       birds(s, 4, 0.15f);
     }, 0.45f},
    {"Ambience_Toy_Shop", 0xA9, [](Scene& s) {
       clock(s, 1, 2000, -0.6f, 0.3f, false);
       clock(s, 0.75f, 2600, 0.6f, 0.22f, false);
       windUp(s, 2, 0.2f);
       s.bed(100, 2000, 0.04f);
     }, 0.35f},
    {"Ambience_Market", 0xAA, [](Scene& s) {
       murmur(s, 14, 0.35f);
       coos(s, 3, 0.15f);
       s.bed(150, 2500, 0.05f);
     }, 0.5f},
};

}  // namespace

const char* roomAmbience(int room) { return kRoomAmbience[room - 1].name; }

Stereo renderAmbience(int room) {
  const Room& r = kRoomAmbience[room - 1];
  Scene scene(r.seed);
  r.make(scene);
  return scene.finish(r.echo);
}

bool writeAmbience(int room, const std::string& dir) {
  return writeOgg(dir + "/sounds/" + roomAmbience(room) + ".ogg", renderAmbience(room), kAmbienceRate, kAmbienceQuality,
                  0xA0 + room);
}

}  // namespace assetgen
