// The rooms' ambience: a soft loop of each scene room's own sounds (waves
// and gulls, birds in the breeze, a clock, rain on glass, a murmuring
// crowd), played by the game under the room's tune. Steady beds of shaped
// noise and events placed in time (ticks, calls, drops), every one made as
// if the loop had already played, so that it repeats without a seam;
// stereo OGG Vorbis (sounds/<name>.ogg).
#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

constexpr int kAmbienceRate = 44100;
constexpr float kAmbienceQuality = 0.0f;  // about 64 kbit/s in stereo: a soft bed needs fewer bits than a tune
constexpr double kAmbienceSeconds = 24;
// Loudness of a whole loop: well under the tunes.
constexpr double kAmbienceLoudness = -37;

// The ambience of scene room r (1..10), named in the room's definition.
const char* roomAmbience(int room);

// Room r's loop.
Stereo renderAmbience(int room);
// Renders room r's loop and writes it into <dir>/sounds/.
bool writeAmbience(int room, const std::string& dir);

}  // namespace assetgen
