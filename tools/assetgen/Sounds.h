// The game's sound effects and jingles, 16-bit mono WAV at 22.05 kHz (the
// mixer plays them at its own rate), each levelled to the same loudness (the
// wrong tap a little below the find).
#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

constexpr int kSampleRate = 22050;
// Loudness of the effects (see loudness()); the wrong tap sits this much below.
constexpr double kEffectLoudness = -18, kWrongBelowFind = 1.5;

Samples clickSound();
Samples rightSound();
Samples wrongSound();
Samples timerSound();  // exactly one second, loops seamlessly
Samples clearJingle();
Samples failJingle();

// The effects and jingles by name: Click, Right, Wrong, Timers, Jingle_Clear, Jingle_Fail.
struct Effect {
  const char* name;
  Samples (*make)();
};
extern const Effect kEffects[6];

// Writes every effect into <dir>/sounds/.
bool writeSounds(const std::string& dir);

}  // namespace assetgen
