/*
 * Each mix starts from silence and adds the music, the ambience and then the voices, clamping
 * after every addition. A voice holds its clip's address and a position, so a clip must stay in
 * place, unchanged, while it plays. Finished one-shots leave at the end of the same mix, making
 * room for later plays.
 */
#include "runtime/sdl/Mixer.h"

#include <algorithm>

namespace hog::sdl {

bool Mixer::play(const Clip& clip, bool loop) {
  // A looped empty clip would keep mix() from ever advancing.
  if (clip.empty() || voices_.size() >= kVoices) return false;
  voices_.push_back({&clip, 0, loop});
  return true;
}

void Mixer::stop(const Clip& clip) {
  std::erase_if(voices_, [&](const Voice& v) { return v.clip == &clip; });
}

bool Mixer::playing(const Clip& clip) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.clip == &clip; });
}

std::size_t Mixer::heard(const Clip& clip) const {
  const auto found = heard_.find(&clip);
  return found == heard_.end() ? 0 : found->second;
}

void Mixer::set(Bed& bed, Stream* stream, std::size_t fadeIn) {
  bed.stream = stream;
  bed.fadeIn = fadeIn;
  bed.played = 0;
}

void Mixer::add(Bed& bed, std::int16_t* out, std::size_t samples) {
  if (!bed.stream) return;
  scratch_.resize(samples);  // grows to the device's buffer once
  bed.stream->read(scratch_.data(), samples);
  for (std::size_t i = 0; i < samples; ++i) {
    int v = scratch_[i];
    // With fadeIn 4, samples are scaled by 0, 1/4, 2/4 and 3/4, then pass unscaled.
    if (bed.played < bed.fadeIn) v = static_cast<int>(v * static_cast<double>(bed.played++) / bed.fadeIn);
    out[i] = static_cast<std::int16_t>(std::clamp(out[i] + v, -32768, 32767));
  }
}

void Mixer::mix(std::int16_t* out, std::size_t samples) {
  std::fill_n(out, samples, std::int16_t{0});
  add(music_, out, samples);
  add(ambience_, out, samples);
  for (Voice& v : voices_) {
    // A play stopped before its first mix is not counted; a loop counts once.
    if (!v.heard && samples > 0) {
      v.heard = true;
      ++heard_[v.clip];
    }
    for (std::size_t i = 0; i < samples;) {
      if (v.at == v.clip->size()) {
        if (!v.loop) break;
        v.at = 0;
      }
      // For 100 samples from a 60-sample loop at 40, the runs are 20, 60 and 20.
      const std::size_t n = std::min(samples - i, v.clip->size() - v.at);
      const std::int16_t* in = v.clip->data() + v.at;
      for (std::size_t k = 0; k < n; ++k)
        out[i + k] = static_cast<std::int16_t>(std::clamp(out[i + k] + in[k], -32768, 32767));
      i += n;
      v.at += n;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.at == v.clip->size(); });
}

}  // namespace hog::sdl
