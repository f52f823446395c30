#include "runtime/sdl/MusicStream.h"

#include <algorithm>
#include <cmath>

namespace hog::sdl {

std::unique_ptr<MusicStream> MusicStream::open(const std::string& path, int rate, int channels) {
  std::unique_ptr<MusicStream> s(new MusicStream(channels));
  if (ov_fopen(path.c_str(), &s->file_) != 0) return nullptr;  // nothing to clear: the destructor knows
  const vorbis_info* info = ov_info(&s->file_, -1);
  if (!info || info->channels < 1 || info->rate <= 0) return nullptr;
  s->sourceChannels_ = info->channels;
  s->step_ = static_cast<double>(info->rate) / rate;
  s->loopFrames_ = static_cast<long long>(std::llround(ov_pcm_total(&s->file_, -1) / s->step_));
  s->previous_.assign(info->channels, 0.f);
  s->next_.assign(info->channels, 0.f);
  if (!s->advance() || !s->advance()) return nullptr;  // the first two frames, to interpolate between
  return s;
}

MusicStream::~MusicStream() {
  if (file_.datasource) ov_clear(&file_);
}

bool MusicStream::advance() {
  for (int restarts = 0; at_ >= decodedFrames_;) {
    int section = 0;
    decodedFrames_ = ov_read_float(&file_, &decoded_, 1024, &section);
    at_ = 0;
    if (decodedFrames_ > 0 || decodedFrames_ == OV_HOLE) continue;  // a hole: the decoder reads on past it
    // The end, or a broken stream: on from the start. A file that gives
    // nothing from its start either is silent.
    if (++restarts > 1 || ov_pcm_seek(&file_, 0) != 0) {
      decodedFrames_ = 0;
      return false;
    }
  }
  previous_.swap(next_);
  for (int c = 0; c < sourceChannels_; ++c) next_[c] = decoded_[c][at_];
  ++at_;
  return true;
}

void MusicStream::read(std::int16_t* out, std::size_t samples) {
  for (std::size_t i = 0; i + channels_ <= samples; i += channels_) {
    for (int c = 0; c < channels_; ++c) {
      const int from = std::min(c, sourceChannels_ - 1);  // a mono tune in every channel
      const double v = previous_[from] + (next_[from] - previous_[from]) * phase_;
      out[i + c] = static_cast<std::int16_t>(std::clamp(std::lround(v * 32767), -32768L, 32767L));
    }
    phase_ += step_;
    while (phase_ >= 1) {
      phase_ -= 1;
      if (!advance()) {
        std::fill(out + i, out + samples, std::int16_t{0});
        return;
      }
    }
  }
}

}  // namespace hog::sdl
