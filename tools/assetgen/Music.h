// The game's tunes: one for the menus and the level map, one for each group
// of scene rooms. Each is composed from its seed (a melody over a chord
// progression, with bass, accompaniment and light percussion), synthesised
// exactly one loop long so that it repeats without a seam, and written as
// OGG Vorbis (sounds/<name>.ogg) for SDL_mixer's music stream.
#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

constexpr int kMusicRate = 22050;
// Loudness of a whole tune: well under the effects, so that they stand out.
constexpr double kMusicLoudness = -27;

constexpr const char* kMenuTune = "Music_Menu";
constexpr int kTunes = 6;
extern const char* const kTuneNames[kTunes];

// The tune of scene room r (1..10), named in the room's definition.
const char* roomTune(int room);

// Tune i (0..kTunes-1): exactly one loop.
Samples renderTune(int tune);
// Renders tune i and writes it into <dir>/sounds/.
bool writeTune(int tune, const std::string& dir);

}  // namespace assetgen
