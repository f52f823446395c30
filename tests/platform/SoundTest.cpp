// Sounds: the mixer on its own, and SdlSound on SDL's dummy audio device.
#include <cstdint>

#include <gtest/gtest.h>

#include "runtime/sdl/Mixer.h"
#include "tests/platform/PlatformFixture.h"

namespace hog::test {
namespace {

using sdl::Mixer;

std::vector<std::int16_t> mixed(Mixer& mixer, size_t samples) {
  std::vector<std::int16_t> out(samples, 123);  // whatever the device's buffer held
  mixer.mix(out.data(), out.size());
  return out;
}

TEST(Mixer, AOneShotPlaysOnceThenItsVoiceIsFree) {
  Mixer mixer;
  const Mixer::Clip clip{1, 2, 3};
  ASSERT_TRUE(mixer.play(clip, false));
  EXPECT_EQ(mixed(mixer, 5), (std::vector<std::int16_t>{1, 2, 3, 0, 0}));
  EXPECT_FALSE(mixer.playing(clip));
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, ALoopWrapsAcrossBuffersUntilStopped) {
  Mixer mixer;
  const Mixer::Clip clip{1, 2, 3};
  mixer.play(clip, true);
  EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{1, 2, 3, 1}));
  EXPECT_EQ(mixed(mixer, 7), (std::vector<std::int16_t>{2, 3, 1, 2, 3, 1, 2}));
  EXPECT_TRUE(mixer.playing(clip));
  mixer.stop(clip);
  EXPECT_FALSE(mixer.playing(clip));
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, PlaysAddUpAndSaturate) {
  Mixer mixer;
  const Mixer::Clip loud{30000, -30000, 5}, other{10000, -10000, 5};
  mixer.play(loud, false);
  mixer.play(other, false);
  mixer.play(other, false);  // the same clip twice: two voices
  EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{32767, -32768, 15}));
}

TEST(Mixer, StopSilencesEveryPlayOfTheClipAndNoOther) {
  Mixer mixer;
  const Mixer::Clip loop{1}, other{10};
  mixer.play(loop, true);
  mixer.play(loop, true);
  mixer.play(other, true);
  mixer.stop(loop);
  EXPECT_FALSE(mixer.playing(loop));
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{10, 10}));
}

TEST(Mixer, APlayBeyondTheVoicesOrOfNothingIsDropped) {
  Mixer mixer;
  const Mixer::Clip clip{1}, late{100}, empty;
  for (int i = 0; i < Mixer::kVoices; ++i) EXPECT_TRUE(mixer.play(clip, true));
  EXPECT_FALSE(mixer.play(late, false));
  EXPECT_FALSE(mixer.playing(late));
  mixer.stop(clip);
  EXPECT_FALSE(mixer.play(empty, false));
  EXPECT_TRUE(mixer.play(late, false));
}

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
  Sound() { audio = true; }
  void prepareAssets() override {
    assets.write("sounds/Loop.wav", wav());
    assets.write("sounds/Other.wav", wav());
    assets.write("sounds/Broken.wav", "RIFF not really");
  }
};

TEST_F(Sound, LoopsPlayOnTheDeviceUntilStopped) {
  sdl::SdlSound& sound = platform->sound();
  ASSERT_TRUE(sound.hasDevice()) << "SDL's dummy audio device did not open";
  sound.play("Loop", true);
  sound.play("Loop", true);  // started again before it was stopped
  sound.play("Other", true);
  EXPECT_TRUE(sound.playing("Loop"));
  sound.stop("Loop");
  EXPECT_FALSE(sound.playing("Loop"));
  EXPECT_TRUE(sound.playing("Other"));
  sound.stop("Missing");  // a sound never loaded
  sound.stop("Other");
  EXPECT_FALSE(sound.playing("Other"));
}

TEST_F(Sound, AMissingOrBrokenFileIsSilent) {
  sdl::SdlSound& sound = platform->sound();
  for (const char* name : {"Missing", "Broken"}) {
    sound.play(name, true);
    EXPECT_FALSE(sound.playing(name)) << name;
  }
}

TEST(SoundWithoutDevice, LoopsStillCountAsPlaying) {
  sdl::SdlSound sound("/nonexistent", false);
  EXPECT_FALSE(sound.hasDevice());
  sound.play("Timers", true);
  sound.play("Click", false);
  EXPECT_TRUE(sound.playing("Timers"));
  EXPECT_FALSE(sound.playing("Click"));
  sound.stop("Timers");
  EXPECT_FALSE(sound.playing("Timers"));
}

}  // namespace
}  // namespace hog::test
