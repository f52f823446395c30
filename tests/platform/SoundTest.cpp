// Sounds through the mixer (the dummy audio device of headless runs).
#include <SDL_mixer.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "tests/platform/PlatformFixture.h"

namespace hog::test {
namespace {

// A tenth of a second of 8-bit mono silence as a WAV file.
std::string wav() {
  const auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
  };
  const std::uint32_t rate = 22050, samples = rate / 10;
  return "RIFF" + le(36 + samples, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
         le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
}

class Sound : public HeadlessPlatform {
 protected:
  void prepareAssets() override {
    assets.write("sounds/Loop.wav", wav());
    assets.write("sounds/Other.wav", wav());
  }
};

TEST_F(Sound, StopSilencesEveryPlayOfTheSoundAndNoOther) {
  if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) GTEST_SKIP() << "no audio device, not even the dummy one";
  sdl::SdlSound sound(assets.path(), true);
  sound.play("Loop", true);
  sound.play("Loop", true);  // started again before it was stopped
  sound.play("Other", true);
  ASSERT_EQ(Mix_Playing(-1), 3);
  sound.stop("Loop");
  EXPECT_FALSE(sound.playing("Loop"));
  EXPECT_TRUE(sound.playing("Other"));
  EXPECT_EQ(Mix_Playing(-1), 1) << "a loop of Loop still plays";
  sound.stop("Missing");  // a sound never loaded
  sound.stop("Other");
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace hog::test
