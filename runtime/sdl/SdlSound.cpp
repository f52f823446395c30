#include "runtime/sdl/SdlSound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace hog::sdl {
namespace {

// What the mixer works in; SDL converts to the hardware's own format.
constexpr int kRate = 44100, kChannels = 2;
constexpr Uint16 kBufferFrames = 1024;
constexpr size_t kLoopFadeIn = kRate * kChannels * 3 / 10;  // a new tune or ambience comes in over 0.3 s

// A WAV file's samples converted to the mixer's format; empty when it cannot be read.
Mixer::Clip loadClip(const std::string& path) {
  SDL_AudioSpec stored;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &stored, &data, &bytes)) return {};
  Mixer::Clip clip;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_S16SYS, kChannels, kRate) >= 0) {
    std::vector<Uint8> buffer(static_cast<size_t>(bytes) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(buffer.data(), data, bytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) == 0) {
      clip.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(Sint16));
      std::memcpy(clip.data(), buffer.data(), clip.size() * sizeof(Sint16));
    }
  }
  SDL_FreeWAV(data);
  return clip;
}

// Opens the default device with standard error sent to /dev/null meanwhile:
// on a machine without a sound card the audio libraries (ALSA above all)
// print a screenful of their own lines before failing. 0 when none opens.
SDL_AudioDeviceID openQuietly(const SDL_AudioSpec& want) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO), null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}

}  // namespace

SdlSound::SdlSound(std::string assetDir, bool audio) : assetDir_(std::move(assetDir)) {
  if (!audio) return;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlSound::fill;
  want.userdata = this;
  device_ = openQuietly(want);
  if (device_) SDL_PauseAudioDevice(device_, 0);
  else deviceError_ = SDL_GetError();
}

SdlSound::~SdlSound() {
  if (device_) SDL_CloseAudioDevice(device_);
}

void SdlSound::music(const std::string& name) { switchLoop(tune_, name, &Mixer::setMusic); }

void SdlSound::ambience(const std::string& name) { switchLoop(ambience_, name, &Mixer::setAmbience); }

void SdlSound::filesArrived() {
  std::erase_if(clips_, [](const auto& clip) { return clip.second.empty(); });  // no voice plays an empty clip
  if (!tune_.stream && !tune_.name.empty()) startLoop(tune_, &Mixer::setMusic);
  if (!ambience_.stream && !ambience_.name.empty()) startLoop(ambience_, &Mixer::setAmbience);
}

void SdlSound::switchLoop(Loop& loop, const std::string& name, Setter set) {
  if (name == loop.name) return;
  loop.name = name;
  startLoop(loop, set);
}

void SdlSound::startLoop(Loop& loop, Setter set) {
  if (!device_) return;
  std::unique_ptr<MusicStream> next;
  if (!loop.name.empty())
    next = MusicStream::open((std::filesystem::path(assetDir_) / "sounds" / (loop.name + ".ogg")).string(), kRate, kChannels);
  SDL_LockAudioDevice(device_);
  (mixer_.*set)(next.get(), kLoopFadeIn);
  SDL_UnlockAudioDevice(device_);
  loop.stream = std::move(next);  // the old one is freed once the device no longer reads it
}

void SdlSound::fill(void* self, unsigned char* stream, int bytes) {
  static_cast<SdlSound*>(self)->mixer_.mix(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<size_t>(bytes) / sizeof(std::int16_t));
}

const Mixer::Clip& SdlSound::clip(const std::string& name) {
  const auto found = clips_.find(name);
  if (found != clips_.end()) return found->second;
  const auto path = std::filesystem::path(assetDir_) / "sounds" / (name + ".wav");
  return clips_[name] = loadClip(path.string());  // a missing file stays silent, not looked for again
}

void SdlSound::play(const std::string& name, bool loop) {
  if (!device_) {
    if (loop) silentLoops_.insert(name);
    return;
  }
  const Mixer::Clip& c = clip(name);
  SDL_LockAudioDevice(device_);
  mixer_.play(c, loop);
  SDL_UnlockAudioDevice(device_);
}

void SdlSound::stop(const std::string& name) {
  silentLoops_.erase(name);
  const auto found = clips_.find(name);
  if (!device_ || found == clips_.end()) return;
  SDL_LockAudioDevice(device_);
  mixer_.stop(found->second);
  SDL_UnlockAudioDevice(device_);
}

// The device stops asking for samples: every play keeps its place.
void SdlSound::setPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlSound::playing(const std::string& name) const {
  if (!device_) return silentLoops_.count(name) != 0;
  const auto found = clips_.find(name);
  if (found == clips_.end()) return false;
  SDL_LockAudioDevice(device_);
  const bool on = mixer_.playing(found->second);
  SDL_UnlockAudioDevice(device_);
  return on;
}

std::size_t SdlSound::heard(const std::string& name) const {
  const auto found = clips_.find(name);
  if (!device_ || found == clips_.end()) return 0;
  SDL_LockAudioDevice(device_);
  const std::size_t n = mixer_.heard(found->second);
  SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace hog::sdl
