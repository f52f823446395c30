// The sound synthesiser of the game's effects, jingles, tunes and rooms'
// ambience: voices of a few partials under an envelope, two-operator FM,
// plucked strings (a delay line fed back), band-limited saws and squares
// through a resonant filter, noise for percussion and weather, rooms' reverb,
// the loudness by which every sound is levelled, a spectrum, and the WAV and
// OGG Vorbis writers. A voice is mono; tunes and ambience are mixed into two
// channels by placing each part between left and right. Samples -1..1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace assetgen {

using Samples = std::vector<float>;

// A partial: a multiple of the voice's frequency (need not be whole), its
// level, and how much faster than the voice's decay it fades.
struct Partial {
  float ratio = 1, level = 1, fade = 1;
};

struct Voice {
  std::vector<Partial> partials{{1, 1, 1}};
  float attack = 0.004f;   // seconds to full level
  float decay = 3;         // exponential decay rate, per second (0: held)
  float release = 0.03f;   // seconds to fade out at the note's end
  float vibrato = 0;       // depth as a share of the frequency, after a short delay
  float vibratoRate = 5;   // Hz
  float glide = 0;         // octaves the pitch bends by over the note (negative: falls)
};

// Adds a note of the voice to out, from `start` seconds for `length` seconds
// (the release comes after it), growing out as needed.
void addNote(Samples& out, int rate, const Voice& voice, float start, float length, float freq, float gain);

// A burst of noise shaped by a fast attack and an exponential decay, through
// a one-pole high-pass (brightness 0..1 sets its corner). Deterministic.
void addNoise(Samples& out, int rate, float start, float length, float decay, float brightness, float gain,
              std::uint32_t seed);

float midiToHz(float note);

// Two sines, the modulator's output bending the carrier's phase: electric
// pianos, bells, brass, round basses.
struct FmVoice {
  float ratio = 1;         // the modulator's frequency over the carrier's
  float index = 2;         // depth of the bend at the start, in radians
  float indexDecay = 3;    // its exponential fall per second (negative: it grows)
  float attack = 0.004f, decay = 2, release = 0.05f;  // as Voice
  float vibrato = 0, vibratoRate = 5;
};
void addFm(Samples& out, int rate, const FmVoice& voice, float start, float length, float freq, float gain);

// A plucked string: a burst of noise circling a delay line one period long,
// each pass a little darker. `ring` is the seconds it takes to fall 60 dB,
// `brightness` (0..1) the pluck's edge. Deterministic by its seed.
void addPluck(Samples& out, int rate, float start, float length, float freq, float gain, float ring,
              float brightness, std::uint32_t seed);

// Band-limited oscillators through a resonant low-pass whose corner follows
// the note's envelope: bowed strings, reeds, woodwinds.
struct Analog {
  float saw = 1, square = 0;   // the mix of the two waves
  int voices = 1;              // detuned copies (an ensemble)
  float detune = 0.004f;       // their spread, as a share of the frequency
  float cutoff = 6, envCutoff = 4, resonance = 0.3f;  // the corner as a multiple of the frequency, plus the envelope's
  float attack = 0.02f, decay = 0, release = 0.15f;
  float vibrato = 0, vibratoRate = 5;
};
void addAnalog(Samples& out, int rate, const Analog& voice, float start, float length, float freq, float gain,
               std::uint32_t seed);

// Noise through a resonant band-pass at `centre` Hz (q: its sharpness) under
// an attack, an exponential decay (per second) and a release at the end:
// breath, snares, shakers, rain and surf.
void addBandNoise(Samples& out, int rate, float start, float length, float attack, float decay, float centre,
                  float q, float gain, std::uint32_t seed);

// Steady noise between `low` and `high` Hz (two-pole edges), `n` samples
// that join end to start without a seam (their last second faded over the first).
Samples noiseBed(size_t n, int rate, float low, float high, std::uint32_t seed);

// A small room (parallel combs into all-passes) mixed in at `wet`.
void reverb(Samples& samples, int rate, float wet, float size = 1);

// Two channels of the same length.
struct Stereo {
  Samples left, right;
  size_t size() const { return left.size(); }
  void resize(size_t n) {
    left.resize(n, 0.f);
    right.resize(n, 0.f);
  }
};
// Adds a mono part to out at `place`, -1 (left) to 1 (right), at equal power.
void place(Stereo& out, const Samples& part, float at, float gain = 1);
// Folds what rings on past `length` samples back onto the start: a loop of
// that length, heard over and over, carries its own tails across the seam.
void fold(Samples& part, size_t length);
// A hall for the parts sent to it (send, mono) added to out, its two
// channels' echoes apart; as if the loop had already played once, so that
// it joins its own start. `size` scales the room, `damping` (0..1) dulls it.
void loopReverb(Stereo& out, const Samples& send, int rate, float wet, float size, float damping);

// Loudness in dB: the K-weighted mean square of the loudest tenth of a
// second (short sounds are heard by their strongest moment), or with `whole`
// of the whole sound (music). A full-scale 1 kHz sine reads about -3.
double loudness(const Samples& samples, int rate, bool whole = false);
// Scales the sound to a loudness.
void levelTo(Samples& samples, int rate, double target, bool whole = false);
// The loudness of a part while it plays: over its blocks of 0.4 s that are
// not silent (above -70), so that a part heard in half a tune's sections is
// measured by them. Below -100 when it is silent throughout.
double loudnessWhilePlaying(const Samples& samples, int rate);
// The whole loudness of two channels: the mean of theirs by power (a mono
// sound in both reads as the sound itself).
double loudness(const Stereo& sound, int rate);
void levelTo(Stereo& sound, int rate, double target);

// The sound's power spectrum summed over frames of `frame` samples (a power
// of two), Hann-windowed, half overlapping; bin k is k * rate / frame Hz.
std::vector<double> spectrum(const Samples& samples, size_t frame = 4096);
// The highest frequency (Hz) whose third-octave band keeps within `below`
// dB of the strongest band: where the sound's top falls away.
double rolloff(const std::vector<double>& spectrum, int rate, double below = 20);

bool writeWav(const std::string& path, const Samples& samples, int rate);
// OGG Vorbis at a variable bit rate of the given quality (-0.1 .. 1), mono or stereo.
bool writeOgg(const std::string& path, const Samples& samples, int rate, float quality, int serial);
bool writeOgg(const std::string& path, const Stereo& sound, int rate, float quality, int serial);

}  // namespace assetgen
