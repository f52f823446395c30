// The sounds of an audio device mixed in one buffer: the music and the
// room's ambience, if any, and over them up to kVoices plays at once, each a
// one-shot or a loop of a clip, added sample by sample with saturation
// whenever the device asks for more.
// Free of SDL, so any audio backend can feed it; the caller keeps it from
// being used by two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace hog::sdl {

class Mixer {
 public:
  // A sound's samples in the device's layout (interleaved 16-bit channels).
  using Clip = std::vector<std::int16_t>;
  static constexpr int kVoices = 8;  // a play beyond these is dropped

  // The music: whatever writes its next samples, in the device's layout, as
  // the device asks for them.
  class Stream {
   public:
    virtual ~Stream() = default;
    virtual void read(std::int16_t* out, std::size_t samples) = 0;
  };

  // False when the clip is empty or every voice is busy.
  bool play(const Clip& clip, bool loop);
  void stop(const Clip& clip);  // every play of it
  bool playing(const Clip& clip) const;
  // The plays of the clip whose samples have gone out to the device.
  std::size_t heard(const Clip& clip) const;
  // The music under the plays from now on (null: none), rising from silence
  // over its first fadeIn samples. The mixer does not own it.
  void setMusic(Stream* music, std::size_t fadeIn) { set(music_, music, fadeIn); }
  // The ambience under the music, alike.
  void setAmbience(Stream* ambience, std::size_t fadeIn) { set(ambience_, ambience, fadeIn); }
  // Overwrites out with the next samples of the music, the ambience and every voice;
  // one-shots that end are freed.
  void mix(std::int16_t* out, std::size_t samples);

 private:
  struct Voice {
    const Clip* clip;
    std::size_t at;
    bool loop;
    bool heard = false;  // counted in heard_
  };
  struct Bed {
    Stream* stream = nullptr;
    std::size_t fadeIn = 0, played = 0;  // its fade, and how far into it
  };
  static void set(Bed& bed, Stream* stream, std::size_t fadeIn);
  // Adds the bed's next samples to out, through scratch_.
  void add(Bed& bed, std::int16_t* out, std::size_t samples);

  std::vector<Voice> voices_;
  std::map<const Clip*, std::size_t> heard_;
  Bed music_, ambience_;
  std::vector<std::int16_t> scratch_;
};

}  // namespace hog::sdl
