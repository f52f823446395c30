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
  Mix_Chunk* c = chunk(name);
  if (!c) return;
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel >= 0) channels_[name] = channel;
}

void SdlSound::stop(const std::string& name) {
  silentLoops_.erase(name);
  const auto found = channels_.find(name);
  if (found == channels_.end()) return;
  // The channel may have been reused by another sound since.
  if (Mix_GetChunk(found->second) == chunks_[name]) Mix_HaltChannel(found->second);
  channels_.erase(found);
}

bool SdlSound::playing(const std::string& name) const {
  if (!audio_) return silentLoops_.count(name) != 0;
  const auto found = channels_.find(name);
  const auto chunk = chunks_.find(name);
  return found != channels_.end() && chunk != chunks_.end() && Mix_Playing(found->second) &&
         Mix_GetChunk(found->second) == chunk->second;
}

}  // namespace hog::sdl
