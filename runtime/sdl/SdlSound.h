// Sounds of the asset folder (sounds/NAME.wav), loaded on first use, and its
// tunes and ambience (sounds/NAME.ogg), decoded as they play, through SDL's audio device
// by a mixer of our own. Without an audio device every call still works,
// silently (a loop still counts as playing).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "runtime/Services.h"
#include "runtime/sdl/Mixer.h"
#include "runtime/sdl/MusicStream.h"

namespace hog::sdl {

class SdlSound : public Sound {
 public:
  // audio: SDL's audio subsystem is up; the device is opened here (when it
  // cannot be, the sounds are silent).
  SdlSound(std::string assetDir, bool audio);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  bool hasDevice() const { return device_ != 0; }
  const std::string& deviceError() const { return deviceError_; }  // why none opened

  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override;
  bool playing(const std::string& name) const override;
  // The plays of the sound the device has taken samples of (none without a device).
  std::size_t heard(const std::string& name) const;
  void music(const std::string& name) override;
  bool musicPlaying() const { return tune_.stream != nullptr; }  // a tune could be read and plays
  void ambience(const std::string& name) override;
  bool ambiencePlaying() const { return ambience_.stream != nullptr; }
  void setPaused(bool paused) override;
  // Files of the asset folder that were missing may be there now (a
  // browser's packs come while the game plays): the tune and the ambience
  // asked for are started if they could not be, and sounds that were missing
  // are looked for again at their next play.
  void filesArrived();

 private:
  // The sound's samples in the device's format; empty for a missing or unreadable file.
  const Mixer::Clip& clip(const std::string& name);
  static void fill(void* self, unsigned char* stream, int bytes);
  // A looping file of the asset folder under the plays: the one asked for, and what the mixer plays of it.
  struct Loop {
    std::string name;
    std::unique_ptr<MusicStream> stream;
  };
  using Setter = void (Mixer::*)(Mixer::Stream*, std::size_t);
  void switchLoop(Loop& loop, const std::string& name, Setter set);  // starts it unless it plays already
  void startLoop(Loop& loop, Setter set);  // from its start (none when it cannot be read)

  std::string assetDir_;
  unsigned device_ = 0;  // SDL_AudioDeviceID, 0: none
  std::string deviceError_;
  Mixer mixer_;          // used by the device's thread: under its lock
  std::map<std::string, Mixer::Clip> clips_;
  std::set<std::string> silentLoops_;  // loops running without a device
  Loop tune_, ambience_;
};

}  // namespace hog::sdl
