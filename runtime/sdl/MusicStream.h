// A tune or an ambience of the asset folder (OGG Vorbis) played over and over as a
// stream of the mixer: decoded a little at a time as the device asks for it,
// turned to the device's rate (linear interpolation) and channels, and back
// to its first sample after its last, so that the loop has no gap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "runtime/sdl/Mixer.h"

namespace hog::sdl {

class MusicStream : public Mixer::Stream {
 public:
  // Null when the file cannot be read as Vorbis.
  static std::unique_ptr<MusicStream> open(const std::string& path, int rate, int channels);
  ~MusicStream() override;
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  void read(std::int16_t* out, std::size_t samples) override;
  // Frames of one time through, at the device's rate.
  long long loopFrames() const { return loopFrames_; }

 private:
  explicit MusicStream(int channels) : channels_(channels) {}
  // The next frame of the tune (its own rate and channels) into next_; false
  // when the file yields nothing even from its start.
  bool advance();

  OggVorbis_File file_{};
  int channels_;           // the device's
  int sourceChannels_ = 1;
  double step_ = 1;        // source frames per device frame
  double phase_ = 0;       // between previous_ (0) and next_ (1)
  std::vector<float> previous_, next_;
  float** decoded_ = nullptr;  // the decoder's last block, and where in it
  long decodedFrames_ = 0, at_ = 0;
  long long loopFrames_ = 0;
};

}  // namespace hog::sdl
