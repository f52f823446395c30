// The tunes and ambience as a player hears them: read back from their OGG
// Vorbis files and measured, for the asset tests and for `assetgen
// --sound-figures`.
#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

struct Decoded {
  int channels = 0, rate = 0;  // 0: the file could not be read
  Stereo sound;                // a mono file in both channels
  double seconds = 0;
  double kbps = 0;             // the file's bits over its length
};
Decoded readOgg(const std::string& path);

struct Figures {
  double loudness;  // whole, on the effects' scale
  double rolloff;   // Hz where the top falls 20 dB under the strongest third-octave band
  double peak;      // the largest sample
  // The step from the last sample back to the first, over the 99.9th
  // percentile of the steps within: above 1, a click at the loop point.
  double seam;
};
Figures measure(const Decoded& d);

// A table of every tune and ambience of <dir>/sounds, in Markdown.
bool printSoundFigures(const std::string& dir);

}  // namespace assetgen
