/*
 * Decodes Vorbis files to float samples, measures how each would sound when looped, and prints one
 * table row per file. A decoded sound passes from reading to measuring by value, so no state is
 * kept between files. A rate of zero is the only sign of a failed read.
 */
#include "Listen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace assetgen {

Decoded readOgg(const std::string& path) {
  Decoded d;
  OggVorbis_File file;
  // A failed open returns the defaults, and there is no decoder state to clear.
  if (ov_fopen(path.c_str(), &file) != 0) return d;
  const vorbis_info* info = ov_info(&file, -1);
  d.channels = info->channels, d.rate = static_cast<int>(info->rate);
  float** pcm = nullptr;
  int section = 0;
  for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0;) {
    d.sound.left.insert(d.sound.left.end(), pcm[0], pcm[0] + n);
    // With one channel the index is min(1, 0) = 0, so the left samples are copied to the right as
    // well.
    const float* right = pcm[std::min(1, d.channels - 1)];
    d.sound.right.insert(d.sound.right.end(), right, right + n);
  }
  ov_clear(&file);
  d.seconds = static_cast<double>(d.sound.size()) / std::max(d.rate, 1);
  d.kbps = static_cast<double>(std::filesystem::file_size(path)) * 8 / 1000 / std::max(d.seconds, 1e-9);
  return d;
}

Figures measure(const Decoded& d) {
  Figures f{};
  f.loudness = loudness(d.sound, d.rate);
  Samples mid(d.sound.size());
  for (size_t i = 0; i < mid.size(); ++i) mid[i] = (d.sound.left[i] + d.sound.right[i]) / 2;
  f.rolloff = rolloff(spectrum(mid), d.rate);
  f.seam = 0;
  for (const Samples* c : {&d.sound.left, &d.sound.right}) {
    if (c->size() < 2) continue;
    std::vector<float> steps;
    for (size_t i = 1; i < c->size(); ++i) {
      steps.push_back(std::abs((*c)[i] - (*c)[i - 1]));
      f.peak = std::max(f.peak, static_cast<double>(std::abs((*c)[i])));
    }
    // Rounding down keeps the index below the size: 1 step gives 0, 2000 steps give 1998. A
    // partial sort is enough to place that one value.
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    // The worse channel counts: a jump of 0.03 over a percentile of 0.02 gives 1.5. The floor
    // avoids dividing by zero in silence.
    f.seam = std::max(f.seam, static_cast<double>(std::abs(c->front() - c->back()) / std::max(*at, 1e-6f)));
  }
  return f;
}

bool printSoundFigures(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/sounds"))
    if (e.path().extension() == ".ogg") files.push_back(e.path().string());
  // Directory order is unspecified, so sorting keeps the table's rows stable.
  std::sort(files.begin(), files.end());
  std::printf("| sound | channels, rate | length | loudness | -20 dB rolloff | bit rate | seam step | peak |\n"
              "|---|---|---|---|---|---|---|---|\n");
  for (const std::string& file : files) {
    const Decoded d = readOgg(file);
    if (!d.rate) return false;
    const Figures f = measure(d);
    std::printf("| `%s` | %d, %.1f kHz | %.1f s | %.1f | %.1f kHz | %.0f kbit/s | %.2f | %.2f |\n",
                std::filesystem::path(file).stem().c_str(), d.channels, d.rate / 1000.0, d.seconds, f.loudness,
                f.rolloff / 1000, d.kbps, f.seam, f.peak);
  }
  return true;
}

}  // namespace assetgen
