// Sounds: the mixer on its own, a tune's stream, and SdlSound on SDL's dummy
// audio device, with the music and the ambience under the effects.
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "runtime/sdl/Mixer.h"
#include "runtime/sdl/MusicStream.h"
#include "tests/platform/PlatformFixture.h"

namespace hog::test {
namespace {

using sdl::Mixer;

// The buffer starts at 123 rather than 0, so the zeros the tests expect must be written by mix
// itself. A mix that only added to the buffer, or returned early with no voice playing, would
// leave 123 showing.
std::vector<std::int16_t> mixed(Mixer& mixer, size_t samples) {
  std::vector<std::int16_t> out(samples, 123);  // whatever the device's buffer held
  mixer.mix(out.data(), out.size());
  return out;
}

TEST(Mixer, AOneShotPlaysOnceThenItsVoiceIsFree) {
  Mixer mixer;
  const Mixer::Clip clip{1, 2, 3};
  ASSERT_TRUE(mixer.play(clip, false));
  // The clip ends inside this buffer, and the two samples after it must be zeroed. One call both
  // plays the last sample and ends the play, which is why playing is already false on the next
  // line.
  EXPECT_EQ(mixed(mixer, 5), (std::vector<std::int16_t>{1, 2, 3, 0, 0}));
  EXPECT_FALSE(mixer.playing(clip));
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, ALoopWrapsAcrossBuffersUntilStopped) {
  Mixer mixer;
  const Mixer::Clip clip{1, 2, 3};
  mixer.play(clip, true);
  // The loop's position carries over between calls. Four samples end just after the wrap, on the
  // clip's first sample, so the next buffer has to begin with 2.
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
  // The sums are 50000, -50000 and 15. The first two must be clamped to the 16-bit range; plain
  // wrapping would turn 50000 into -15536, a loud click.
  EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{32767, -32768, 15}));
}

TEST(Mixer, StopSilencesEveryPlayOfTheClipAndNoOther) {
  Mixer mixer;
  const Mixer::Clip loop{1}, other{10};
  mixer.play(loop, true);
  mixer.play(loop, true);
  mixer.play(other, true);
  // Stopping goes by clip, not by single play, so one call ends both loops. Had one survived, the
  // samples below would be 11 instead of 10.
  mixer.stop(loop);
  EXPECT_FALSE(mixer.playing(loop));
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{10, 10}));
}

TEST(Mixer, APlayBeyondTheVoicesOrOfNothingIsDropped) {
  Mixer mixer;
  const Mixer::Clip clip{1}, late{100}, empty;
  // Looping plays never end by themselves, so every voice stays taken until the stop below.
  for (int i = 0; i < Mixer::kVoices; ++i) EXPECT_TRUE(mixer.play(clip, true));
  EXPECT_FALSE(mixer.play(late, false));
  EXPECT_FALSE(mixer.playing(late));
  // With the voices free again, the refusal of the empty clip can only come from its having no
  // samples, and the late clip now gets in.
  mixer.stop(clip);
  EXPECT_FALSE(mixer.play(empty, false));
  EXPECT_TRUE(mixer.play(late, false));
}

// A play is heard once the device takes its first samples: not while the
// device asks for none (a browser's suspended audio), once for a loop
// however often it wraps, and never for a play stopped before.
TEST(Mixer, APlayIsHeardOnceTheDeviceTakesItsSamples) {
  Mixer mixer;
  const Mixer::Clip find{1, 2}, loop{3}, stopped{4};
  mixer.play(find, false);
  mixer.play(loop, true);
  mixer.play(stopped, false);
  mixer.stop(stopped);
  EXPECT_EQ(mixer.heard(find), 0u) << "played, but no samples taken yet";
  mixed(mixer, 0);
  EXPECT_EQ(mixer.heard(find), 0u) << "a request for no samples hears nothing";
  mixed(mixer, 1);
  mixed(mixer, 4);
  EXPECT_EQ(mixer.heard(find), 1u);
  EXPECT_EQ(mixer.heard(loop), 1u) << "a loop wrapping is the same play";
  EXPECT_EQ(mixer.heard(stopped), 0u);
  mixer.play(find, false);
  mixed(mixer, 1);
  EXPECT_EQ(mixer.heard(find), 2u);
}

// Music that writes the same sample over and over.
struct Steady : Mixer::Stream {
  // A constant level makes the mixer's gain readable straight from the output.
  std::int16_t level;
  explicit Steady(std::int16_t l) : level(l) {}
  void read(std::int16_t* out, std::size_t samples) override { std::fill_n(out, samples, level); }
};

TEST(Mixer, MusicFadesInUnderThePlaysAndStopsWhenTaken) {
  Mixer mixer;
  Steady music(1000);
  // The fade lasts 4 samples and rises in equal steps from nothing: sample n of the fade is 1000 *
  // n / 4, which gives 0, 250, 500, 750 and then the full level. The stream stays owned by the
  // test; the mixer is handed only a pointer.
  mixer.setMusic(&music, 4);
  EXPECT_EQ(mixed(mixer, 6), (std::vector<std::int16_t>{0, 250, 500, 750, 1000, 1000}));
  const Mixer::Clip click{32000, 5};
  mixer.play(click, false);
  // 32000 + 1000 is clamped to 32767, then 5 + 1000 fits, and the third sample is the music alone
  // because the click has ended.
  EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{32767, 1005, 1000})) << "a play adds on the music";
  Steady other(-40);
  mixer.setMusic(&other, 2);  // another tune comes in from silence
  EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{0, -20, -40}));
  // There is no fade on the way out: the very next sample is silent. The mixer is declared before
  // both streams and so outlives them, which makes it right to take the music away here.
  mixer.setMusic(nullptr, 0);
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(Mixer, TheAmbienceAddsUnderTheMusicWithAFadeOfItsOwn) {
  Mixer mixer;
  Steady music(1000), rain(200), loud(32000);
  mixer.setMusic(&music, 0);
  mixer.setAmbience(&rain, 2);
  EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{1000, 1100, 1200}));
  mixer.setMusic(nullptr, 0);  // a level's end: the tune stops, the room's sounds go on
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{200, 200}));
  mixer.setMusic(&loud, 0);
  EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{32200}));
  mixer.setAmbience(&loud, 0);
  EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{32767})) << "saturates, not wraps";
  mixer.setAmbience(nullptr, 0);
  mixer.setMusic(nullptr, 0);
  EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

// A tune of the game's own, as the build wrote it.
const std::string kTune = std::string(build::kAssetDir) + "/sounds/Music_Menu.ogg";

TEST(MusicStream, PlaysATuneOverAndOverWithoutAGap) {
  auto stream = sdl::MusicStream::open(kTune, 44100, 2);
  ASSERT_TRUE(stream);
  const long long loop = stream->loopFrames();
  ASSERT_GT(loop, 44100 * 10);
  // Through the loop point: one time through and a second more.
  std::vector<std::int16_t> out(static_cast<size_t>(loop + 44100) * 2);
  for (size_t at = 0; at < out.size(); at += 2048) stream->read(out.data() + at, std::min<size_t>(2048, out.size() - at));
  double energy = 0;
  int biggestStep = 0;
  long long differ = 0;
  for (long long f = loop - 2205; f < loop + 2205; ++f) {  // a tenth of a second each side
    for (int c = 0; c < 2; ++c) {
      const int v = out[2 * f + c];
      energy += static_cast<double>(v) * v / 2;
      biggestStep = std::max(biggestStep, std::abs(v - out[2 * (f - 1) + c]));
    }
    differ += out[2 * f] != out[2 * f + 1];
  }
  EXPECT_GT(std::sqrt(energy / 4410), 100) << "silence at the loop point";
  EXPECT_LT(biggestStep, 8000) << "a click at the loop point";
  EXPECT_GT(differ, 4410 / 2) << "a stereo tune comes out as one channel twice";
  // The second time through is the first again.
  for (long long f = 1000; f < 44100; f += 997)
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(out[2 * (loop + f) + c], out[2 * f + c], 2) << f;
}

TEST(MusicStream, AMissingOrBrokenTuneDoesNotOpen) {
  EXPECT_FALSE(sdl::MusicStream::open("/nonexistent/Tune.ogg", 44100, 2));
  TempDir dir;
  // The text opens with the marker of a real Ogg page, so open has to refuse it for what follows
  // and not merely for a wrong first four bytes.
  dir.write("Broken.ogg", "OggS and then nothing a decoder could use");
  EXPECT_FALSE(sdl::MusicStream::open(dir.file("Broken.ogg"), 44100, 2));
}

// A tenth of a second of 8-bit mono silence as a WAV file.
std::string wav() {
  // Writes the low bytes of a number, least significant first, as WAV wants them: 22050 is 0x5622,
  // so le(22050, 4) gives 22 56 00 00.
  const auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
  };
  const std::uint32_t rate = 22050, samples = rate / 10;
  // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk and 8
  // of the data header make 36, plus the samples. At one byte a sample and one channel, the byte
  // rate equals the sample rate. Unsigned 8-bit sound rests at 0x80, not at 0.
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
    std::filesystem::copy_file(kTune, assets.file("sounds/Tune.ogg"));
    std::filesystem::copy_file(kTune, assets.file("sounds/Rain.ogg"));
  }
};

TEST_F(Sound, MusicIsOneTuneAtATime) {
  sdl::SdlSound& sound = platform->sound();
  ASSERT_TRUE(sound.hasDevice()) << "SDL's dummy audio device did not open";
  sound.music("Tune");
  EXPECT_TRUE(sound.musicPlaying());
  sound.play("Loop", true);  // effects play over it
  EXPECT_TRUE(sound.playing("Loop"));
  // An empty name stops the tune and leaves the effects alone.
  sound.music("");
  EXPECT_FALSE(sound.musicPlaying());
  EXPECT_TRUE(sound.playing("Loop"));
  sound.music("Missing");  // no such file: silence, and no harm
  EXPECT_FALSE(sound.musicPlaying());
  sound.music("Tune");
  EXPECT_TRUE(sound.musicPlaying());
}

TEST_F(Sound, TheAmbienceIsALoopOfItsOwnBesideTheMusic) {
  sdl::SdlSound& sound = platform->sound();
  ASSERT_TRUE(sound.hasDevice()) << "SDL's dummy audio device did not open";
  sound.music("Tune");
  sound.ambience("Rain");
  EXPECT_TRUE(sound.musicPlaying());
  EXPECT_TRUE(sound.ambiencePlaying());
  sound.music("");
  EXPECT_TRUE(sound.ambiencePlaying()) << "ending the tune ended the ambience";
  sound.ambience("Missing");
  EXPECT_FALSE(sound.ambiencePlaying());
  sound.ambience("Rain");
  EXPECT_TRUE(sound.ambiencePlaying());
  EXPECT_FALSE(sound.musicPlaying());
  sound.ambience("");
  EXPECT_FALSE(sound.ambiencePlaying());
}

TEST_F(Sound, LoopsPlayOnTheDeviceUntilStopped) {
  sdl::SdlSound& sound = platform->sound();
  ASSERT_TRUE(sound.hasDevice()) << "SDL's dummy audio device did not open";
  sound.play("Loop", true);
  sound.play("Loop", true);  // started again before it was stopped
  sound.play("Other", true);
  EXPECT_TRUE(sound.playing("Loop"));
  // Two plays of the loop were asked for, yet a single stop must leave none of them running, and
  // must not touch the other sound.
  sound.stop("Loop");
  EXPECT_FALSE(sound.playing("Loop"));
  EXPECT_TRUE(sound.playing("Other"));
  sound.stop("Missing");  // a sound never loaded
  sound.stop("Other");
  EXPECT_FALSE(sound.playing("Other"));
}

TEST_F(Sound, AMissingOrBrokenFileIsSilent) {
  sdl::SdlSound& sound = platform->sound();
  // Play reports nothing back here, so a failed load shows only in playing staying false, even for
  // a loop.
  for (const char* name : {"Missing", "Broken"}) {
    sound.play(name, true);
    EXPECT_FALSE(sound.playing(name)) << name;
  }
}

TEST(SoundWithoutDevice, LoopsStillCountAsPlaying) {
  // The asset folder does not exist either, so without a device a loop counts as playing by its
  // name alone. With a device, a missing file does not count.
  sdl::SdlSound sound("/nonexistent", false);
  EXPECT_FALSE(sound.hasDevice());
  sound.music("Music_Menu");  // nothing to play it on
  EXPECT_FALSE(sound.musicPlaying());
  sound.play("Timers", true);
  sound.play("Click", false);
  EXPECT_TRUE(sound.playing("Timers"));
  EXPECT_FALSE(sound.playing("Click"));
  sound.stop("Timers");
  EXPECT_FALSE(sound.playing("Timers"));
}

}  // namespace
}  // namespace hog::test
