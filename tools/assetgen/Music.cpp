#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace assetgen {

namespace {

// ---- instruments ---------------------------------------------------------------

enum class Inst {
  Celesta, MusicBox, EPiano, Vibraphone, Marimba, Xylophone, Glockenspiel, SteelDrum,
  Flute, Clarinet, Oboe, Accordion, Fiddle, Cello, Strings, Harp, Guitar, Pizzicato,
  Bassoon, Tuba, UprightBass, RoundBass,
};

const Voice kCelesta{{{1, 1, 1}, {2, 0.3f, 1.8f}, {3, 0.1f, 2.5f}, {4.1f, 0.05f, 3}, {6.9f, 0.02f, 4}}, 0.002f, 2, 0.1f};
const Voice kMusicBox{{{1, 1, 1}, {3.01f, 0.4f, 2}, {5.43f, 0.25f, 3}, {8.1f, 0.12f, 4}, {11.3f, 0.05f, 5}}, 0.001f, 2.2f, 0.15f};
const Voice kVibraphone{{{1, 1, 1}, {3.99f, 0.28f, 2.5f}, {10.1f, 0.04f, 4}}, 0.002f, 0.9f, 0.2f};
const Voice kMarimba{{{1, 1, 1}, {3.93f, 0.2f, 3}, {9.87f, 0.05f, 5}}, 0.002f, 5, 0.05f};
const Voice kXylophone{{{1, 1, 1}, {3, 0.35f, 2}, {6.1f, 0.12f, 3}, {9.2f, 0.05f, 4}}, 0.001f, 9, 0.04f};
const Voice kGlockenspiel{{{1, 1, 1}, {2.76f, 0.35f, 1.5f}, {5.4f, 0.18f, 2}, {8.93f, 0.06f, 3}}, 0.001f, 2.4f, 0.1f};
const Voice kSteelDrum{{{1, 1, 1}, {2, 0.55f, 1.3f}, {3, 0.3f, 1.7f}, {4.04f, 0.12f, 2.2f}, {5.02f, 0.06f, 3}}, 0.004f, 2.6f, 0.08f};
const Voice kFlute{{{1, 1, 1}, {2, 0.22f, 1}, {3, 0.08f, 1}, {4, 0.03f, 1}}, 0.06f, 0.3f, 0.08f, 0.005f, 5};
const Voice kBassBody{{{1, 1, 1}, {2, 0.2f, 1.5f}}, 0.008f, 1.2f, 0.06f};
const FmVoice kEPianoBody{1, 1.6f, 2.5f, 0.002f, 1.1f, 0.12f};
const FmVoice kEPianoTine{14, 0.7f, 18, 0.001f, 3, 0.08f};
const FmVoice kTuba{1, 1.8f, 1.2f, 0.03f, 0.6f, 0.08f, 0.003f, 5};
const FmVoice kRoundBass{1, 1.3f, 5, 0.004f, 1.6f, 0.06f};
const Analog kClarinet{0, 1, 1, 0, 3, 3, 0.2f, 0.035f, 0.2f, 0.08f, 0.004f, 5};
const Analog kOboe{0.6f, 0.4f, 1, 0, 5, 3, 0.6f, 0.03f, 0.15f, 0.08f, 0.005f, 5.5f};
const Analog kAccordion{0.5f, 0.5f, 2, 0.005f, 4, 2, 0.3f, 0.03f, 0, 0.06f};
const Analog kFiddle{1, 0, 1, 0, 7, 3, 0.3f, 0.05f, 0.1f, 0.1f, 0.007f, 5.5f};
const Analog kCello{1, 0, 1, 0, 4, 2, 0.3f, 0.09f, 0.1f, 0.15f, 0.006f, 5};
const Analog kStrings{1, 0, 3, 0.006f, 4, 4, 0.1f, 0.35f, 0, 0.5f, 0.003f, 5};
const Analog kBassoon{0.3f, 0.7f, 1, 0, 2.5f, 2, 0.3f, 0.02f, 0.6f, 0.06f};

// True for the instruments whose sound is held as long as the note (a
// bow, a breath): they play a note for its whole length, legato.
bool held(Inst i) {
  switch (i) {
    case Inst::Flute: case Inst::Clarinet: case Inst::Oboe: case Inst::Accordion: case Inst::Fiddle:
    case Inst::Cello: case Inst::Strings: case Inst::Bassoon: case Inst::Tuba:
      return true;
    default:
      return false;
  }
}

void play(Samples& out, Inst inst, float start, float length, float midi, float gain, std::uint32_t seed) {
  const int r = kMusicRate;
  const float hz = midiToHz(midi);
  switch (inst) {
    case Inst::Celesta: addNote(out, r, kCelesta, start, length, hz, gain); break;
    case Inst::MusicBox: addNote(out, r, kMusicBox, start, length, hz, gain); break;
    case Inst::Vibraphone: addNote(out, r, kVibraphone, start, length, hz, gain); break;
    case Inst::Marimba: addNote(out, r, kMarimba, start, length, hz, gain); break;
    case Inst::Xylophone: addNote(out, r, kXylophone, start, length, hz, gain); break;
    case Inst::Glockenspiel: addNote(out, r, kGlockenspiel, start, length, hz, gain); break;
    case Inst::SteelDrum: addNote(out, r, kSteelDrum, start, length, hz, gain); break;
    case Inst::EPiano:
      addFm(out, r, kEPianoBody, start, length, hz, gain);
      addFm(out, r, kEPianoTine, start, std::min(length, 0.3f), hz, gain * 0.25f);
      break;
    case Inst::Flute:
      addNote(out, r, kFlute, start, length, hz, gain);
      addBandNoise(out, r, start, length + 0.05f, 0.05f, 1.5f, hz * 2, 4, gain * 0.25f, seed);
      break;
    case Inst::Clarinet: addAnalog(out, r, kClarinet, start, length, hz, gain, seed); break;
    case Inst::Oboe: addAnalog(out, r, kOboe, start, length, hz, gain, seed); break;
    case Inst::Accordion: addAnalog(out, r, kAccordion, start, length, hz, gain, seed); break;
    case Inst::Fiddle: addAnalog(out, r, kFiddle, start, length, hz, gain, seed); break;
    case Inst::Cello: addAnalog(out, r, kCello, start, length, hz, gain, seed); break;
    case Inst::Strings: addAnalog(out, r, kStrings, start, length, hz, gain, seed); break;
    case Inst::Bassoon: addAnalog(out, r, kBassoon, start, length, hz, gain, seed); break;
    case Inst::Tuba: addFm(out, r, kTuba, start, length, hz, gain); break;
    case Inst::Harp: addPluck(out, r, start, std::max(length, 1.2f), hz, gain, 2.5f, 0.55f, seed); break;
    case Inst::Guitar: addPluck(out, r, start, std::max(length, 0.4f), hz, gain, 1.5f, 0.5f, seed); break;
    case Inst::Pizzicato: addPluck(out, r, start, std::min(length, 0.25f), hz, gain, 0.45f, 0.35f, seed); break;
    case Inst::UprightBass:
      addPluck(out, r, start, length, hz, gain, 1.1f, 0.25f, seed);
      addNote(out, r, kBassBody, start, length, hz, gain * 0.5f);
      break;
    case Inst::RoundBass: addFm(out, r, kRoundBass, start, length, hz, gain); break;
  }
}

// ---- drums ---------------------------------------------------------------------

enum class Drum { Kick, Snare, Rim, Brush, Hat, OpenHat, Shaker, Tambourine, Woodblock, Conga, Triangle };

const Voice kKick{{{1, 1, 1}, {1.6f, 0.2f, 3}}, 0.001f, 14, 0.02f, 0, 5, -1.3f};
const Voice kRim{{{1, 1, 1}, {2.76f, 0.4f, 1.6f}}, 0.001f, 60, 0.01f};
const Voice kWood{{{1, 1, 1}, {2.7f, 0.35f, 1.8f}, {5.1f, 0.1f, 2.5f}}, 0.001f, 40, 0.01f};
const Voice kConga{{{1, 1, 1}, {1.52f, 0.3f, 2}, {2.3f, 0.1f, 3}}, 0.001f, 12, 0.02f, 0, 5, -0.08f};
const Voice kTriangle{{{1, 1, 1}, {2.76f, 0.5f, 1.2f}, {5.4f, 0.3f, 1.5f}, {8.9f, 0.15f, 2}}, 0.001f, 2.5f, 0.2f};
const Voice kJingle{{{1, 1, 1}, {1.41f, 0.8f, 1}, {2.13f, 0.6f, 1.2f}}, 0.001f, 14, 0.02f};

// The track of a drum: kick, snare-like, cymbal-like or hand percussion.
enum Track { kLead, kCounter, kComp, kPadLeft, kPadRight, kBass, kKickTrack, kSnareTrack, kHatTrack, kPercTrack, kTracks };

Track trackOf(Drum d) {
  switch (d) {
    case Drum::Kick: return kKickTrack;
    case Drum::Snare: case Drum::Rim: case Drum::Brush: return kSnareTrack;
    case Drum::Hat: case Drum::OpenHat: case Drum::Shaker: case Drum::Tambourine: return kHatTrack;
    default: return kPercTrack;
  }
}

void hit(Samples& out, Drum d, float at, float gain, std::uint32_t seed) {
  const int r = kMusicRate;
  switch (d) {
    case Drum::Kick: addNote(out, r, kKick, at, 0.18f, 110, gain); break;
    case Drum::Snare:
      addBandNoise(out, r, at, 0.18f, 0.001f, 22, 2200, 0.6f, gain, seed);
      addNote(out, r, kRim, at, 0.05f, 190, gain * 0.5f);
      break;
    case Drum::Rim: addNote(out, r, kRim, at, 0.04f, 1700, gain); break;
    case Drum::Brush: addBandNoise(out, r, at, 0.22f, 0.015f, 14, 4500, 0.5f, gain, seed); break;
    case Drum::Hat: addBandNoise(out, r, at, 0.05f, 0.001f, 70, 9500, 1.2f, gain, seed); break;
    case Drum::OpenHat: addBandNoise(out, r, at, 0.3f, 0.001f, 10, 9000, 1.2f, gain, seed); break;
    case Drum::Shaker: addBandNoise(out, r, at, 0.07f, 0.012f, 40, 7000, 1.5f, gain, seed); break;
    case Drum::Tambourine:
      addBandNoise(out, r, at, 0.16f, 0.001f, 18, 8000, 2, gain, seed);
      addNote(out, r, kJingle, at, 0.12f, 5200, gain * 0.15f);
      break;
    case Drum::Woodblock: addNote(out, r, kWood, at, 0.05f, 950, gain); break;
    case Drum::Conga: addNote(out, r, kConga, at, 0.2f, seed % 2 ? 260 : 196, gain); break;
    case Drum::Triangle: addNote(out, r, kTriangle, at, 0.6f, 4200, gain); break;
  }
}

// ---- styles --------------------------------------------------------------------

enum class Comp { Arpeggio, Alberti, Waltz, Offbeat, Strum, Block };
enum class Mode { Major, Minor, Dorian };

struct DrumLine {
  Drum drum;
  const char* steps;  // a sixteenth a character: x a hit, o a softer one, . rest
  int from;           // the sections that play it: of this intensity and above (0..2)
};

struct Style {
  const char* name;
  std::uint64_t seed;
  int bpm, beats;  // tempo; beats in a bar, 3 or 4
  int key;         // MIDI note of the tonic the melody moves around
  Mode mode;
  int chords[3][4];  // a chord for each bar of the A, B and bridge phrases, by scale degree (0 the tonic)
  Inst lead, counter, comp, bass;
  int leadOctave, counterOctave;
  Comp compStyle;
  const char* strum;  // Comp::Strum: an eighth a character, D down, U up
  const char* bassLine;  // an eighth a character: r root, f fifth, o octave, t third, a a step to the next root
  bool pad;           // strings under every section from the first on
  float hall;         // the reverb's share, 0..1
  std::vector<DrumLine> drums;
};

const Style kStyles[kTunes] = {
    // The menus and the level map: warm and unhurried, a celesta over an electric piano.
    {kMenuTune, 0x3E11, 88, 4, 65, Mode::Major, {{0, 5, 3, 4}, {3, 4, 2, 5}, {1, 4, 0, 4}},
     Inst::Celesta, Inst::Flute, Inst::EPiano, Inst::RoundBass, 1, 0, Comp::Arpeggio, "", "r...f...", true, 0.55f,
     {{Drum::Shaker, "..x...x...x...x.", 0}, {Drum::Kick, "x.......x.......", 2}, {Drum::Rim, "....x.......x...", 2}}},
    // Kitchen: homely and bouncy, a clarinet over a strummed guitar and brushes.
    {"Music_Kitchen", 0x4077, 112, 4, 62, Mode::Major, {{0, 3, 4, 0}, {5, 1, 4, 4}, {3, 0, 1, 4}},
     Inst::Clarinet, Inst::Flute, Inst::Guitar, Inst::UprightBass, 0, 1, Comp::Strum, "D.DU.UDU", "r...f..a", false, 0.35f,
     {{Drum::Brush, "x...x...x...x...", 0}, {Drum::Kick, "x.......x.......", 1}, {Drum::Rim, "....x.......x...", 1},
      {Drum::Shaker, "..x...x...x...x.", 2}}},
    // Garden: a pastoral waltz, a flute over a harp.
    {"Music_Garden", 0x6A4D, 92, 3, 67, Mode::Major, {{0, 4, 5, 3}, {3, 0, 1, 4}, {5, 2, 3, 4}},
     Inst::Flute, Inst::Oboe, Inst::Harp, Inst::Pizzicato, 0, 0, Comp::Arpeggio, "", "r...f.", true, 0.5f,
     {{Drum::Shaker, "....x...x...", 1}, {Drum::Triangle, "x...........", 2}}},
    // Beach: a calypso, steel drum and marimba over off-beat guitar.
    {"Music_Beach", 0x5EA5, 116, 4, 62, Mode::Major, {{0, 3, 4, 0}, {5, 3, 1, 4}, {3, 4, 2, 5}},
     Inst::SteelDrum, Inst::Marimba, Inst::Guitar, Inst::RoundBass, 1, 0, Comp::Offbeat, "", "r..r.f..", false, 0.3f,
     {{Drum::Conga, "....x..x....x.xx", 0}, {Drum::Kick, "x.....x.x.......", 1}, {Drum::Shaker, "xoxoxoxoxoxoxoxo", 1},
      {Drum::Rim, "..x..x....x..x..", 2}}},
    // Workshop: busy and mechanical, a xylophone over ticking pizzicato.
    {"Music_Workshop", 0x91A7, 124, 4, 60, Mode::Major, {{0, 5, 1, 4}, {3, 4, 5, 4}, {5, 3, 1, 4}},
     Inst::Xylophone, Inst::Bassoon, Inst::Pizzicato, Inst::Bassoon, 1, -1, Comp::Alberti, "", "r.o.r.o.", false, 0.3f,
     {{Drum::Woodblock, "x.x.x.x.x.x.x.x.", 0}, {Drum::Kick, "x.......x.......", 1}, {Drum::Hat, "..x...x...x...x.", 1},
      {Drum::Snare, "....x.......x...", 2}}},
    // Library: a quiet mystery in a minor key, a celesta and a cello over a harp.
    {"Music_Library", 0x57D1, 76, 4, 57, Mode::Minor, {{0, 5, 2, 6}, {3, 0, 4, 4}, {5, 6, 0, 4}},
     Inst::Celesta, Inst::Cello, Inst::Harp, Inst::Pizzicato, 1, -1, Comp::Arpeggio, "", "r.......", true, 0.65f,
     {{Drum::Shaker, "........x.......", 2}}},
    // Bedroom: a lullaby, a music box over an electric piano.
    {"Music_Bedroom", 0x8ED5, 84, 3, 63, Mode::Major, {{0, 5, 3, 4}, {3, 0, 1, 4}, {5, 3, 4, 0}},
     Inst::MusicBox, Inst::Flute, Inst::EPiano, Inst::RoundBass, 1, 0, Comp::Waltz, "", "r.....", true, 0.6f,
     {{Drum::Shaker, "......x.....", 1}, {Drum::Triangle, "x...........", 2}}},
    // Attic: dusty, in a minor key, a cello with a music box over a harp.
    {"Music_Attic", 0xA771, 72, 4, 62, Mode::Minor, {{0, 3, 6, 4}, {5, 2, 3, 4}, {3, 4, 0, 0}},
     Inst::Cello, Inst::MusicBox, Inst::Harp, Inst::Pizzicato, -1, 1, Comp::Arpeggio, "", "r...f...", true, 0.6f,
     {{Drum::Kick, "x.......x.......", 2}, {Drum::Brush, "....x.......x...", 2}}},
    // Greenhouse: warm and humid, a vibraphone over a nylon guitar.
    {"Music_Greenhouse", 0x6EE4, 88, 4, 64, Mode::Major, {{0, 4, 5, 3}, {3, 0, 1, 4}, {1, 4, 0, 5}},
     Inst::Vibraphone, Inst::Flute, Inst::Guitar, Inst::RoundBass, 0, 0, Comp::Arpeggio, "", "r...f...", true, 0.45f,
     {{Drum::Shaker, "..x...x...x...x.", 1}, {Drum::Rim, "....x.......x...", 2}, {Drum::Kick, "x.........x.....", 2}}},
    // Toy shop: playful, an oom-pah of tuba and pizzicato under a glockenspiel.
    {"Music_Toy_Shop", 0x70F5, 124, 4, 70, Mode::Major, {{0, 5, 1, 4}, {3, 4, 0, 4}, {5, 1, 4, 0}},
     Inst::Glockenspiel, Inst::Clarinet, Inst::Pizzicato, Inst::Tuba, 1, -1, Comp::Offbeat, "", "r...f...", false, 0.3f,
     {{Drum::Woodblock, "..x...x...x...x.", 0}, {Drum::Kick, "x.......x.......", 1}, {Drum::Snare, "....x.......x.xx", 1},
      {Drum::Triangle, "x...............", 2}}},
    // Market: a lively folk dance, an accordion and a fiddle over a strummed guitar.
    {"Music_Market", 0x3A2C, 120, 4, 62, Mode::Dorian, {{0, 3, 0, 6}, {2, 3, 6, 0}, {5, 6, 3, 4}},
     Inst::Accordion, Inst::Fiddle, Inst::Guitar, Inst::UprightBass, 0, 0, Comp::Strum, "D.DUD.DU", "r.f.r.f.", false, 0.35f,
     {{Drum::Tambourine, "x.x.x.x.x.x.x.x.", 1}, {Drum::Kick, "x.......x.......", 1}, {Drum::Conga, "..x..x....x..x..", 2}}},
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10}, kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kPhraseBars = 4;

// MIDI note of a scale degree (any integer; 7 is the octave above 0) over a
// chord: in a minor key the dominant chord raises the seventh, as it leads home.
float pitch(const Style& s, int degree, int chord) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  const int* scale = s.mode == Mode::Major ? kMajor : s.mode == Mode::Minor ? kMinor : kDorian;
  const int raise = s.mode == Mode::Minor && ((chord % 7) + 7) % 7 == 4 && step == 6 ? 1 : 0;
  return static_cast<float>(s.key + 12 * octave + scale[step] + raise);
}

bool inChord(int degree, int chord) {
  const int d = ((degree - chord) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

struct Note {
  int slot;    // eighths from the start of its phrase
  int length;  // in eighths
  int degree;
};

// The kinds of phrase: A and its answer, the lift B and its answer, the bridge C and its answer.
enum Phrase { kA, kA2, kB, kB2, kC, kC2 };

// Rhythms of one bar, an eighth a character: x a note, - held, . rest.
const char* const kPlain4[] = {"x-x-x-x-", "x--xx-x-", "x-xxx---", "x---x-x-", "x-x-x---", "xx-xx-x-", "x--x--x-"};
const char* const kBusy4[] = {"xxx-x-xx", "x-xxx-x-", "xxxxx-x-", "x-x-xxx-", "x-xxx-xx"};
const char* const kLong4[] = {"x-------", "x---x---", "x-----x-", "x---x-x-"};
const char* const kPlain3[] = {"x-x-x-", "x---x-", "x-xx--", "x--xx-", "x-x---"};
const char* const kBusy3[] = {"xxx-x-", "x-xxxx", "xxx-xx", "x-xxx-"};
const char* const kLong3[] = {"x-----", "x---x-", "x-x---"};

const char* rhythm(const Style& s, Rng& rng, Phrase kind) {
  const bool four = s.beats == 4;
  switch (kind) {
    case kB: case kB2: return four ? kBusy4[rng.range(0, 4)] : kBusy3[rng.range(0, 3)];
    case kC: case kC2: return four ? kLong4[rng.range(0, 3)] : kLong3[rng.range(0, 2)];
    default: return four ? kPlain4[rng.range(0, 6)] : kPlain3[rng.range(0, 4)];
  }
}

const int* chordsOf(const Style& s, Phrase kind) { return s.chords[kind / 2]; }

// A four-bar phrase of the melody over its chords; with `ending` it lands on
// the root of its last chord. The second bar answers the first's rhythm and
// the fourth echoes the third's, so that the line has a shape to remember.
std::vector<Note> phrase(const Style& s, Rng& rng, Phrase kind, int& previous, bool ending) {
  const bool lift = kind == kB || kind == kB2;
  const int slots = s.beats * 2, lo = lift ? 2 : -2, hi = lift ? 10 : 8;
  const int* chords = chordsOf(s, kind);
  const char* rhythms[2] = {rhythm(s, rng, kind), rhythm(s, rng, kind)};
  std::vector<Note> notes;
  int direction = rng.chance(0.5f) ? 1 : -1;
  for (int bar = 0; bar < kPhraseBars; ++bar) {
    const bool last = bar == kPhraseBars - 1;
    const char* r = last && ending ? (s.beats == 4 ? "x---x---" : "x-----") : rhythms[bar % 2];
    const int chord = chords[bar];
    for (int slot = 0; slot < slots; ++slot) {
      if (r[slot] != 'x') continue;
      int length = 1;
      while (slot + length < slots && r[slot + length] == '-') ++length;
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
        const float x = rng.uniform(0, 1);
        if (x < 0.2f) direction = -direction;
        degree = previous + direction * (x > 0.8f ? 2 : 1);
      }
      if (degree < lo || degree > hi) {
        direction = -direction;
        degree = std::clamp(degree, lo, hi);
      }
      notes.push_back({bar * slots + slot, length, degree});
      previous = degree;
    }
  }
  return notes;
}

// An answer: the first half of `call`, then the second half of a new phrase that lands home.
std::vector<Note> answer(const Style& s, Rng& rng, Phrase kind, const std::vector<Note>& call, int& previous) {
  const int half = 2 * s.beats * 2;
  std::vector<Note> out;
  for (const Note& n : call)
    if (n.slot < half) out.push_back(n);
  previous = out.empty() ? previous : out.back().degree;
  for (const Note& n : phrase(s, rng, kind, previous, true))
    if (n.slot >= half) out.push_back(n);
  return out;
}

struct Section {
  Phrase kind;
  int intensity;  // 0 sparse, 1 with bass and drums, 2 everything
};

// The form: enough phrases for the tune to last, the bridge in the middle,
// the opening returning at the end in full.
std::vector<Section> form(const Style& s) {
  const double phraseSeconds = kPhraseBars * s.beats * 60.0 / s.bpm;
  if (6 * phraseSeconds >= kMusicMinimum) return {{kA, 0}, {kA2, 1}, {kB, 2}, {kC, 1}, {kB2, 2}, {kA2, 2}};
  if (8 * phraseSeconds >= kMusicMinimum)
    return {{kA, 0}, {kA2, 1}, {kB, 2}, {kB2, 2}, {kC, 1}, {kC2, 1}, {kA, 2}, {kA2, 2}};
  return {{kA, 0}, {kA2, 1}, {kB, 2}, {kB2, 2}, {kC, 1}, {kC2, 1}, {kB, 2}, {kB2, 2}, {kA, 2}, {kA2, 2}};
}

// ---- performing ----------------------------------------------------------------

// Each part's level (dB, against the lead, both while they play), place between
// left and right, and share sent to the hall.
struct Mixing {
  double level;
  float place, send;
};
constexpr Mixing kMixing[kTracks] = {
    {0, 0.05f, 0.35f},   {-5, 0.45f, 0.4f},  {-7, -0.4f, 0.3f},  {-14, -0.75f, 0.55f}, {-14, 0.75f, 0.55f},
    {-5, 0, 0.05f},      {-8, 0, 0.05f},     {-12, -0.15f, 0.25f}, {-14, 0.35f, 0.15f}, {-13, -0.35f, 0.25f},
};

class Performance {
 public:
  Performance(const Style& s) : s_(s), rng_(s.seed ^ 0x5EED), tracks_(kTracks) {
    eighth_ = 30.0 / s.bpm;
  }

  // Seconds of an eighth from the start, a few milliseconds early or late as
  // a player would be; every note a little after its beat, so that none
  // begins right at the loop point, where a pluck's edge would be a click.
  float at(double eighths, bool loose = true) {
    const double jitter = loose ? rng_.uniform(-0.004f, 0.004f) : 0;
    return static_cast<float>(eighths * eighth_ + 0.008 + jitter);
  }
  float velocity() { return rng_.uniform(0.82f, 1.f); }
  std::uint32_t seed() { return static_cast<std::uint32_t>(rng_.next()); }
  float note(int degree, int octaves, int chord) { return pitch(s_, degree, chord) + 12.f * static_cast<float>(octaves); }

  void melody(Track track, Inst inst, const std::vector<Note>& notes, int firstSlot, int octave, int shift,
              const int* chords) {
    const int slots = s_.beats * 2;
    for (const Note& n : notes) {
      const int chord = chords[std::min(n.slot / slots, kPhraseBars - 1)];
      const float length = static_cast<float>(n.length * eighth_ * (held(inst) ? 0.97 : 0.9));
      const bool strong = n.slot % slots == 0;
      play(tracks_[track], inst, at(firstSlot + n.slot), length, note(n.degree + shift, octave, chord),
           velocity() * (strong ? 1.f : 0.85f), seed());
    }
  }

  // One bar of the accompaniment, the pad, the bass and the drums; `fill`:
  // the last bar before another section, whose last beat the drums roll into it.
  void bar(int barIndex, int chord, int nextChord, int intensity, bool bridge, bool fill) {
    const int slots = s_.beats * 2, first = barIndex * slots;
    const float barLength = static_cast<float>(slots * eighth_);
    // The pad: a chord held the bar, in both sides of the hall.
    if (s_.pad || intensity > 0)
      for (int k : {0, 2, 4})
        for (Track side : {kPadLeft, kPadRight})
          play(tracks_[side], Inst::Strings, at(first, false), barLength * 0.98f, note(chord + k, -1, chord), 1, seed());
    // The accompaniment.
    const Comp style = bridge ? Comp::Block : s_.compStyle;
    const auto chordNote = [&](int slot, int k, float length, float gain) {
      play(tracks_[kComp], s_.comp, at(first + slot), length, note(chord + k, -1, chord), gain * velocity(), seed());
    };
    for (int i = 0; i < slots; ++i) {
      const float e = static_cast<float>(eighth_);
      switch (style) {
        case Comp::Arpeggio: {
          const int steps[] = {0, 2, 4, 7, 9, 7, 4, 2};
          chordNote(i, steps[i], e * 1.5f, i == 0 ? 1 : 0.8f);
          break;
        }
        case Comp::Alberti: {
          const int steps[] = {0, 4, 2, 4};
          chordNote(i, steps[i % 4], e * 0.9f, i % 2 ? 0.7f : 1);
          break;
        }
        case Comp::Waltz:
          if (i == 2 || i == 4)
            for (int k : {0, 2, 4}) chordNote(i, k, e * 1.6f, 0.7f);
          break;
        case Comp::Offbeat:
          if (i % 2 == 1)
            for (int k : {0, 2, 4}) chordNote(i, k, e * 0.8f, 0.7f);
          break;
        case Comp::Strum:
          if (s_.strum[i % 8] == 'D' || s_.strum[i % 8] == 'U') {
            const bool down = s_.strum[i % 8] == 'D';
            const int notes[] = {0, 4, 7, 9};
            for (int k = 0; k < 4; ++k) {
              const int n = down ? notes[k] : notes[3 - k];
              play(tracks_[kComp], s_.comp, at(first + i) + 0.012f * static_cast<float>(k), e * 1.8f,
                   note(chord + n, -1, chord), (down ? 0.6f : 0.4f) * velocity(), seed());
            }
          }
          break;
        case Comp::Block:
          if (i == 0 || (s_.beats == 4 && i == 4))
            for (int k : {0, 2, 4}) chordNote(i, k, e * (s_.beats == 4 ? 3.8f : 5.8f), 0.6f);
          break;
      }
    }
    // The bass: the whole line once the tune is under way, its first note before.
    for (int i = 0; i < slots; ++i) {
      const char c = s_.bassLine[i];
      if (c == '.' || (intensity == 0 && i > 0)) continue;
      int length = 1;
      while (i + length < slots && s_.bassLine[i + length] == '.') ++length;
      if (intensity == 0) length = slots;
      const int degree = c == 'f' ? chord + 4 : c == 't' ? chord + 2 : c == 'o' ? chord + 7
                         : c == 'a' ? nextChord + (nextChord > chord ? -1 : 1) : chord;
      const int root = ((chord % 7) + 7) % 7 > 4 ? -3 : -2;  // keep the bass low but not muddy
      play(tracks_[kBass], s_.bass, at(first + i), static_cast<float>(length * eighth_ * 0.9),
           note(degree, root, c == 'a' ? nextChord : chord), velocity(), seed());
    }
    // The drums.
    const int steps = s_.beats * 4;
    for (const DrumLine& line : s_.drums) {
      if (intensity < line.from) continue;
      const size_t n = std::string_view(line.steps).size();
      for (int k = 0; k < steps; ++k) {
        const char c = line.steps[static_cast<size_t>(k) % n];
        if (c == '.') continue;
        const float gain = (c == 'o' ? 0.5f : 1.f) * velocity();
        hit(tracks_[trackOf(line.drum)], line.drum, at(first + k / 2.0), gain, seed());
      }
    }
    // The fill: four sixteenths rising, on the first of the snare, the
    // congas, the woodblock or the brushes that the style plays at all.
    if (!fill) return;
    for (Drum d : {Drum::Snare, Drum::Conga, Drum::Woodblock, Drum::Brush})
      if (std::any_of(s_.drums.begin(), s_.drums.end(), [&](const DrumLine& l) { return l.drum == d; })) {
        for (int k = 0; k < 4; ++k)
          hit(tracks_[trackOf(d)], d, at(first + (steps - 4 + k) / 2.0), (0.55f + 0.15f * k) * velocity(), seed());
        return;
      }
  }

  // The loop, each part levelled and placed, in its hall.
  Stereo mix(size_t length) {
    Stereo out;
    out.resize(length);
    Samples send(length, 0.f);
    for (Samples& t : tracks_) fold(t, length);
    const double lead = loudnessWhilePlaying(tracks_[kLead], kMusicRate);
    for (int t = 0; t < kTracks; ++t) {
      Samples& part = tracks_[t];
      const double l = loudnessWhilePlaying(part, kMusicRate);
      if (l < -100) continue;  // a part this tune has not
      const float gain = static_cast<float>(std::pow(10.0, (lead + kMixing[t].level - l) / 20));
      place(out, part, kMixing[t].place, gain);
      for (size_t i = 0; i < length; ++i) send[i] += gain * kMixing[t].send * part[i];
    }
    loopReverb(out, send, kMusicRate, s_.hall, 0.6f, 0.45f);
    return out;
  }

 private:
  const Style& s_;
  Rng rng_;
  double eighth_;
  std::vector<Samples> tracks_;
};

}  // namespace

const char* const kTuneNames[kTunes] = {kStyles[0].name, kStyles[1].name, kStyles[2].name, kStyles[3].name,
                                        kStyles[4].name, kStyles[5].name, kStyles[6].name, kStyles[7].name,
                                        kStyles[8].name, kStyles[9].name, kStyles[10].name};

const char* roomTune(int room) {
  // Kitchen, garden, beach, workshop, library, bedroom, attic, greenhouse, toy shop, market: one each.
  return kStyles[room].name;
}

Stereo renderTune(int tune) {
  const Style& s = kStyles[tune];
  Rng rng(s.seed);
  // The phrases, composed in the order they are first heard.
  std::vector<Note> melodies[6];
  int previous = 4;
  melodies[kA] = phrase(s, rng, kA, previous, false);
  melodies[kA2] = answer(s, rng, kA, melodies[kA], previous);
  melodies[kB] = phrase(s, rng, kB, previous, false);
  melodies[kB2] = answer(s, rng, kB, melodies[kB], previous);
  melodies[kC] = phrase(s, rng, kC, previous, false);
  melodies[kC2] = answer(s, rng, kC, melodies[kC], previous);
  const std::vector<Section> sections = form(s);
  const int slots = s.beats * 2, phraseSlots = kPhraseBars * slots;
  const int totalSlots = static_cast<int>(sections.size()) * phraseSlots;
  // The last note gives way to a step or two leading back to the first: the
  // tune runs on into its own start instead of stopping before it.
  std::vector<Note> closing = melodies[sections.back().kind];
  {
    const int end = phraseSlots, pickups = s.beats == 4 ? 2 : 1;
    Note& last = closing.back();
    last.length = std::max(1, end - pickups - last.slot);
    const int first = melodies[kA].front().degree, towards = last.degree > first ? 1 : -1;
    for (int k = pickups; k >= 1; --k) closing.push_back({end - k, 1, first + towards * k});
  }

  Performance p(s);
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& sec = sections[i];
    const bool bridge = sec.kind == kC || sec.kind == kC2;
    const int first = static_cast<int>(i) * phraseSlots;
    const std::vector<Note>& tune = i + 1 == sections.size() ? closing : melodies[sec.kind];
    const int* chords = chordsOf(s, sec.kind);
    if (bridge) {
      p.melody(kCounter, s.counter, tune, first, s.counterOctave, 0, chords);  // the counter instrument takes the tune
    } else {
      p.melody(kLead, s.lead, tune, first, s.leadOctave, 0, chords);
      if (sec.intensity == 2) p.melody(kCounter, s.counter, tune, first, s.counterOctave, -2, chords);  // a third below
    }
    for (int bar = 0; bar < kPhraseBars; ++bar) {
      const Section& next = sections[(i + (bar + 1) / kPhraseBars) % sections.size()];
      const int nextChord = chordsOf(s, next.kind)[(bar + 1) % kPhraseBars];
      const bool fill = bar == kPhraseBars - 1 && next.kind / 2 != sec.kind / 2;
      p.bar(static_cast<int>(i) * kPhraseBars + bar, chords[bar], nextChord, sec.intensity, bridge, fill);
    }
  }
  const size_t period = static_cast<size_t>(std::lround(totalSlots * 30.0 / s.bpm * kMusicRate));
  Stereo loop = p.mix(period);
  levelTo(loop, kMusicRate, kMusicLoudness);
  return loop;
}

bool writeTune(int tune, const std::string& dir) {
  return writeOgg(dir + "/sounds/" + kTuneNames[tune] + ".ogg", renderTune(tune), kMusicRate, kMusicQuality,
                  0x70E + tune);
}

}  // namespace assetgen
