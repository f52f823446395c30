#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Canvas.h"

namespace assetgen {

namespace {

// ---- instruments ---------------------------------------------------------------

const Voice kCelesta{{{1, 1, 1}, {2, 0.25f, 1.8f}, {3, 0.08f, 2.5f}, {4.1f, 0.03f, 3}}, 0.003f, 2.2f, 0.08f};
const Voice kFlute{{{1, 1, 1}, {2, 0.18f, 1}, {3, 0.06f, 1}}, 0.05f, 0.5f, 0.1f, 0.004f, 5};
const Voice kEPiano{{{1, 1, 1}, {2, 0.4f, 1.5f}, {3, 0.15f, 2}, {4, 0.06f, 3}}, 0.003f, 1.6f, 0.1f};
const Voice kMarimba{{{1, 1, 1}, {4, 0.15f, 3}, {10, 0.02f, 5}}, 0.004f, 5, 0.05f};
const Voice kPluck{{{1, 1, 1}, {2, 0.5f, 2}, {3, 0.25f, 3}, {5, 0.08f, 4}}, 0.002f, 7, 0.03f};
const Voice kPad{{{1, 0.5f, 0.3f}, {1.003f, 0.4f, 0.3f}, {0.997f, 0.4f, 0.3f}, {2, 0.12f, 0.5f}}, 0.35f, 0.3f, 0.5f};
const Voice kBass{{{1, 1, 1}, {2, 0.3f, 1.5f}, {3, 0.1f, 2}}, 0.006f, 2, 0.06f};
const Voice kKick{{{1, 1, 1}}, 0.001f, 18, 0.02f, 0, 5, -1.2f};
const Voice kRim{{{1, 1, 1}, {2.76f, 0.4f, 1.6f}}, 0.001f, 60, 0.01f};

enum class Comp { Arpeggio, Waltz, Offbeat };

struct Style {
  const char* name;
  std::uint64_t seed;
  int bpm, beats;      // tempo; beats in a bar, 3 or 4
  int key;             // MIDI note of the tonic under the melody
  bool minor;
  int phraseA[4], phraseB[4];  // a chord for each bar, by scale degree (0 the tonic)
  const Voice* lead;
  float leadGain;
  const Voice* comp;
  Comp compStyle;
  bool pad;
  const char* drums;  // an eighth a character: k kick, s rim, h shaker
  const char* bass;   // an eighth a character: r root, f fifth, o octave
};

const Style kStyles[kTunes] = {
    // The menus and the level map: a slow, glinting tune over a warm pad.
    {kMenuTune, 0x3E11, 84, 4, 65, false, {0, 5, 3, 4}, {3, 4, 2, 5}, &kCelesta, 0.26f, &kEPiano, Comp::Arpeggio,
     true, "h...h...", "r...f..."},
    // Kitchen and bedroom: a homely waltz.
    {"Music_Home", 0x4077, 120, 3, 60, false, {0, 3, 4, 0}, {5, 1, 4, 4}, &kEPiano, 0.24f, &kPluck, Comp::Waltz,
     true, "..h.h.", "r....."},
    // Garden and greenhouse: a flute over a marimba.
    {"Music_Garden", 0x6A4D, 96, 4, 67, false, {0, 4, 5, 3}, {3, 0, 1, 4}, &kFlute, 0.22f, &kMarimba,
     Comp::Arpeggio, true, "k.h.h.h.", "r...f..."},
    // Beach and market: bright and on the move.
    {"Music_Seaside", 0x5EA5, 112, 4, 62, false, {0, 3, 4, 3}, {5, 3, 0, 4}, &kMarimba, 0.3f, &kPluck,
     Comp::Offbeat, true, "k.h.s.h.", "r..r.f.."},
    // Library and attic: a quiet mystery in a minor key.
    {"Music_Study", 0x57D1, 76, 4, 57, true, {0, 5, 2, 6}, {3, 5, 4, 0}, &kCelesta, 0.26f, &kEPiano,
     Comp::Arpeggio, true, "........", "r......."},
    // Workshop and toy shop: bouncy.
    {"Music_Play", 0x91A7, 120, 4, 72, false, {0, 5, 1, 4}, {3, 4, 0, 4}, &kPluck, 0.26f, &kMarimba,
     Comp::Offbeat, false, "k.s.k.s.", "r.o.r.o."},
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kPhraseBars = 4, kBars = 4 * kPhraseBars;  // A A' B A'

// MIDI note of a scale degree (any integer; 7 is the octave above 0).
float pitch(const Style& s, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  return static_cast<float>(s.key + 12 * octave + (s.minor ? kMinor : kMajor)[step]);
}

bool inChord(int degree, int chord) {
  const int d = ((degree - chord) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

struct Note {
  int slot;    // eighths from the start of the tune
  int length;  // in eighths
  int degree;
};

// Rhythms of one bar, an eighth a character: x a note, - held, . rest.
const char* const kRhythms4[] = {"x-x-x-x-", "x--xx-x-", "x-xxx---", "x---x-x-", "x-x-x---", "xx-xx-x-", "x--x--x-"};
const char* const kRhythms3[] = {"x-x-x-", "x---x-", "x-xx--", "x--xx-", "x-x---"};
const char* const kEnding4 = "x---x---", *const kEnding3 = "x-----";

// A four-bar phrase of the melody over its chords; `ending` lands it on the
// root of its last chord, `lift` keeps it higher (the middle of the tune).
std::vector<Note> phrase(const Style& s, Rng& rng, const int chords[4], int firstBar, int& previous, bool ending,
                         bool lift) {
  const int slots = s.beats * 2, lo = lift ? 2 : -2, hi = lift ? 10 : 8;
  std::vector<Note> notes;
  int direction = rng.chance(0.5f) ? 1 : -1;
  for (int bar = 0; bar < kPhraseBars; ++bar) {
    const bool last = bar == kPhraseBars - 1;
    const char* rhythm = last ? (s.beats == 4 ? kEnding4 : kEnding3)
                              : s.beats == 4 ? kRhythms4[rng.range(0, 6)] : kRhythms3[rng.range(0, 4)];
    const int chord = chords[bar];
    for (int slot = 0; slot < slots; ++slot) {
      if (rhythm[slot] != 'x') continue;
      int length = 1;
      while (slot + length < slots && rhythm[slot + length] == '-') ++length;
      const bool strong = slot == 0 || (s.beats == 4 && slot == 4);
      const bool final = last && slot + length >= slots && ending;
      int degree = previous;
      if (strong || final) {
        // The chord tone nearest the last note, a little towards where the line is heading.
        int best = previous, bestCost = 1000;
        for (int d = lo; d <= hi; ++d) {
          if (!inChord(d, chord) || (final && ((d - chord) % 7 + 7) % 7 != 0)) continue;
          const int cost = std::abs(d - previous) * 2 - (d - previous) * direction + (d == previous ? 1 : 0);
          if (cost < bestCost) bestCost = cost, best = d;
        }
        degree = best;
      } else {
        const float r = rng.uniform(0, 1);
        if (r < 0.2f) direction = -direction;
        degree = previous + direction * (r > 0.8f ? 2 : 1);
      }
      if (degree < lo || degree > hi) {
        direction = -direction;
        degree = std::clamp(degree, lo, hi);
      }
      notes.push_back({(firstBar + bar) * slots + slot, length, degree});
      previous = degree;
    }
  }
  return notes;
}

// The whole melody, A A' B A': A' keeps A's first half and ends on the tonic.
std::vector<Note> melody(const Style& s, Rng& rng) {
  int previous = 4;
  std::vector<Note> a = phrase(s, rng, s.phraseA, 0, previous, false, false);
  const int half = 2 * s.beats * 2;
  std::vector<Note> aEnd = phrase(s, rng, s.phraseA, kPhraseBars, previous, true, false);
  std::vector<Note> b = phrase(s, rng, s.phraseB, 2 * kPhraseBars, previous, true, true);
  std::vector<Note> out = a;
  auto appendA2 = [&](int firstBar) {  // A's first two bars, then aEnd's last two
    const int shift = firstBar * s.beats * 2;
    for (const Note& n : a)
      if (n.slot < half) out.push_back({n.slot + shift, n.length, n.degree});
    for (const Note& n : aEnd)
      if (n.slot - kPhraseBars * s.beats * 2 >= half) out.push_back({n.slot - kPhraseBars * s.beats * 2 + shift, n.length, n.degree});
  };
  appendA2(kPhraseBars);
  out.insert(out.end(), b.begin(), b.end());
  appendA2(3 * kPhraseBars);
  // The last note gives way to a step or two leading back to the first: the
  // tune runs on into its own start instead of stopping before it.
  const int end = kBars * s.beats * 2, pickups = s.beats == 4 ? 2 : 1;
  Note& last = out.back();
  last.length = std::max(1, end - pickups - last.slot);
  const int first = out.front().degree, towards = last.degree > first ? 1 : -1;
  for (int k = pickups; k >= 1; --k) out.push_back({end - k, 1, first + towards * k});
  return out;
}

int chordOfBar(const Style& s, int bar) {
  const int inPhrase = bar % kPhraseBars;
  return bar / kPhraseBars == 2 ? s.phraseB[inPhrase] : s.phraseA[inPhrase];
}

// Adds the whole tune to out, starting `offset` samples in.
void perform(Samples& out, const Style& s, const std::vector<Note>& tune, long offset) {
  const double eighth = 30.0 / s.bpm;
  const int slots = s.beats * 2;
  const auto at = [&](double eighths) { return static_cast<float>((offset + std::lround(eighths * eighth * kMusicRate)) / double(kMusicRate)); };
  const auto hz = [&](int degree, int octaves) { return midiToHz(pitch(s, degree) + 12 * octaves); };
  for (const Note& n : tune)
    addNote(out, kMusicRate, *s.lead, at(n.slot), static_cast<float>(n.length * eighth * 0.92), hz(n.degree, 0), s.leadGain);
  for (int bar = 0; bar < kBars; ++bar) {
    const int chord = chordOfBar(s, bar), first = bar * slots;
    const float barLength = static_cast<float>(slots * eighth);
    if (s.pad)
      for (int k : {0, 2, 4}) addNote(out, kMusicRate, kPad, at(first), barLength * 0.96f, hz(chord + k, -1), 0.05f);
    for (int i = 0; i < slots; ++i) {
      switch (s.compStyle) {
        case Comp::Arpeggio: {
          const int steps[] = {0, 2, 4, 7, 4, 2, 0, 2};
          addNote(out, kMusicRate, *s.comp, at(first + i), static_cast<float>(eighth * 1.5), hz(chord + steps[i], -1), 0.1f);
          break;
        }
        case Comp::Waltz:
          if (i == 2 || i == 4)
            for (int k : {0, 2, 4}) addNote(out, kMusicRate, *s.comp, at(first + i), static_cast<float>(eighth * 1.4), hz(chord + k, -1), 0.07f);
          break;
        case Comp::Offbeat:
          if (i % 2 == 1)
            for (int k : {0, 2, 4}) addNote(out, kMusicRate, *s.comp, at(first + i), static_cast<float>(eighth * 0.8), hz(chord + k, -1), 0.06f);
          break;
      }
      switch (s.bass[i % 8]) {
        case 'r': addNote(out, kMusicRate, kBass, at(first + i), static_cast<float>(eighth * 1.8), hz(chord, -2), 0.26f); break;
        case 'f': addNote(out, kMusicRate, kBass, at(first + i), static_cast<float>(eighth * 1.8), hz(chord + 4, -2), 0.24f); break;
        case 'o': addNote(out, kMusicRate, kBass, at(first + i), static_cast<float>(eighth * 0.9), hz(chord, -1), 0.2f); break;
        default: break;
      }
      const std::uint32_t seed = static_cast<std::uint32_t>(s.seed + first + i);
      switch (s.drums[i % 8]) {
        case 'k': addNote(out, kMusicRate, kKick, at(first + i), 0.12f, 95, 0.35f); break;
        case 's': addNote(out, kMusicRate, kRim, at(first + i), 0.04f, 1700, 0.07f); break;
        case 'h': addNoise(out, kMusicRate, at(first + i), 0.07f, 55, 0.9f, 0.05f, seed); break;
        default: break;
      }
    }
  }
}

}  // namespace

const char* const kTuneNames[kTunes] = {kStyles[0].name, kStyles[1].name, kStyles[2].name,
                                        kStyles[3].name, kStyles[4].name, kStyles[5].name};

const char* roomTune(int room) {
  // Kitchen, garden, beach, workshop, library, bedroom, attic, greenhouse, toy shop, market.
  static const int kTuneOfRoom[10] = {1, 2, 3, 5, 4, 1, 4, 2, 5, 3};
  return kStyles[kTuneOfRoom[room - 1]].name;
}

Samples renderTune(int tune) {
  const Style& s = kStyles[tune];
  Rng rng(s.seed);
  const std::vector<Note> notes = melody(s, rng);
  // Played twice from silence, the second time through already carries the
  // tails of notes and echoes from the first: it is the loop, and it joins
  // its own start as it joins its end.
  const long period = std::lround(kBars * s.beats * 60.0 / s.bpm * kMusicRate);
  Samples twice(static_cast<size_t>(2 * period), 0.f);
  perform(twice, s, notes, 0);
  perform(twice, s, notes, period);
  twice.resize(static_cast<size_t>(2 * period));
  reverb(twice, kMusicRate, 0.22f, 1.2f);
  Samples loop(twice.begin() + period, twice.end());
  levelTo(loop, kMusicRate, kMusicLoudness, true);
  return loop;
}

bool writeTune(int tune, const std::string& dir) {
  return writeOgg(dir + "/sounds/" + kTuneNames[tune] + ".ogg", renderTune(tune), kMusicRate, 0.1f, 0x70E + tune);
}

}  // namespace assetgen
