// The sound synthesiser of the game's effects, jingles and tunes: voices of a
// few partials under an envelope, noise for percussion, a small room reverb,
// the loudness by which every sound is levelled, and the WAV and OGG Vorbis
// writers. Everything is mono, samples -1..1.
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

// A small room (parallel combs into all-passes) mixed in at `wet`.
void reverb(Samples& samples, int rate, float wet, float size = 1);

// Loudness in dB: the K-weighted mean square of the loudest tenth of a
// second (short sounds are heard by their strongest moment), or with `whole`
// of the whole sound (music). A full-scale 1 kHz sine reads about -3.
double loudness(const Samples& samples, int rate, bool whole = false);
// Scales the sound to a loudness.
void levelTo(Samples& samples, int rate, double target, bool whole = false);

bool writeWav(const std::string& path, const Samples& samples, int rate);
// OGG Vorbis at a variable bit rate of the given quality (-0.1 .. 1).
bool writeOgg(const std::string& path, const Samples& samples, int rate, float quality, int serial);

}  // namespace assetgen
