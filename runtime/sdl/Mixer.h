// The sounds of an audio device mixed in one buffer: up to kVoices plays at
// once, each a one-shot or a loop of a clip, added sample by sample with
// saturation whenever the device asks for more. Free of SDL, so any audio
// backend can feed it; the caller keeps it from being used by two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hog::sdl {

class Mixer {
 public:
  // A sound's samples in the device's layout (interleaved 16-bit channels).
  using Clip = std::vector<std::int16_t>;
  static constexpr int kVoices = 8;  // a play beyond these is dropped

  // False when the clip is empty or every voice is busy.
  bool play(const Clip& clip, bool loop);
  void stop(const Clip& clip);  // every play of it
  bool playing(const Clip& clip) const;
  // Overwrites out with the next samples of every voice; one-shots that end are freed.
  void mix(std::int16_t* out, std::size_t samples);

 private:
  struct Voice {
    const Clip* clip;
    std::size_t at;
    bool loop;
  };
  std::vector<Voice> voices_;
};

}  // namespace hog::sdl
