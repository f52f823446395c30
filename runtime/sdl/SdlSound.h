// Sounds of the asset folder (sounds/NAME.wav) through SDL_mixer, loaded on
// first use. Without an audio device every call still works, silently.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/Services.h"

struct Mix_Chunk;

namespace hog::sdl {

class SdlSound : public Sound {
 public:
  // audio: the mixer's device is open.
  SdlSound(std::string assetDir, bool audio);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override;
  bool playing(const std::string& name) const override;

 private:
  Mix_Chunk* chunk(const std::string& name);
  // The mixer's channels now playing the sound, every play of it.
  std::vector<int> channelsPlaying(const std::string& name) const;

  std::string assetDir_;
  bool audio_;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: missing file
  std::set<std::string> silentLoops_;          // loops running without a device
};

}  // namespace hog::sdl
