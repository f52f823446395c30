#include "runtime/sdl/SdlSound.h"

#include <SDL_mixer.h>

#include <filesystem>
#include <utility>

namespace hog::sdl {

SdlSound::SdlSound(std::string assetDir, bool audio) : assetDir_(std::move(assetDir)), audio_(audio) {}

SdlSound::~SdlSound() {
  if (audio_) Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
}

Mix_Chunk* SdlSound::chunk(const std::string& name) {
  const auto found = chunks_.find(name);
  if (found != chunks_.end()) return found->second;
  const auto path = std::filesystem::path(assetDir_) / "sounds" / (name + ".wav");
  return chunks_[name] = Mix_LoadWAV(path.string().c_str());
}

void SdlSound::play(const std::string& name, bool loop) {
  if (!audio_) {
    if (loop) silentLoops_.insert(name);
    return;
  }
  if (Mix_Chunk* c = chunk(name)) Mix_PlayChannel(-1, c, loop ? -1 : 0);
}

std::vector<int> SdlSound::channelsPlaying(const std::string& name) const {
  std::vector<int> out;
  const auto found = chunks_.find(name);
  if (!audio_ || found == chunks_.end() || !found->second) return out;
  for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == found->second) out.push_back(channel);
  return out;
}

void SdlSound::stop(const std::string& name) {
  silentLoops_.erase(name);
  for (int channel : channelsPlaying(name)) Mix_HaltChannel(channel);
}

bool SdlSound::playing(const std::string& name) const {
  if (!audio_) return silentLoops_.count(name) != 0;
  return !channelsPlaying(name).empty();
}

}  // namespace hog::sdl
