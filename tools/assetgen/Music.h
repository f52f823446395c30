// The game's tunes: one for the menus and the level map, one for each scene
// room. Each is composed from its seed (a melody in sections over chord
// progressions, with a counter-melody, accompaniment, bass, pad and drums,
// each part at its own place between left and right, in a hall),
// synthesised exactly one loop long so that it repeats without a seam, and
// written as stereo OGG Vorbis (sounds/<name>.ogg) for the mixer's music
// stream.
#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

constexpr int kMusicRate = 44100;
// Vorbis quality of the tunes: about 95 to 115 kbit/s in stereo.
constexpr float kMusicQuality = 0.35f;
// Loudness of a whole tune: well under the effects, so that they stand out.
constexpr double kMusicLoudness = -27;
// A tune lasts at least this long (seconds) before it repeats.
constexpr double kMusicMinimum = 61;

constexpr const char* kMenuTune = "Music_Menu";
constexpr int kTunes = 11;
extern const char* const kTuneNames[kTunes];

// The tune of scene room r (1..10), named in the room's definition.
const char* roomTune(int room);

// Tune i (0..kTunes-1): exactly one loop.
Stereo renderTune(int tune);
// Renders tune i and writes it into <dir>/sounds/.
bool writeTune(int tune, const std::string& dir);

}  // namespace assetgen
