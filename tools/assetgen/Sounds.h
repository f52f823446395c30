// The game's synthesised sounds: 16-bit mono WAV at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Samples -1..1 of each sound.
std::vector<float> clickSound();
std::vector<float> rightSound();
std::vector<float> wrongSound();
std::vector<float> timerSound();  // exactly one second, loops seamlessly

bool writeWav(const std::string& path, const std::vector<float>& samples);
// Writes Click, Right, Wrong and Timers into <dir>/sounds/.
bool writeSounds(const std::string& dir);

}  // namespace assetgen
