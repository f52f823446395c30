// The game's sounds as written: effects and jingles levelled against each
// other, the wrong tap gentler than the find, and tunes that loop without a
// seam, well under the effects, one for every room that names one.
#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "Music.h"
#include "Sounds.h"
#include "runtime/Rooms.h"

namespace {

const std::string kAssets = GAME_ASSET_DIR;
constexpr double kPi = 3.14159265358979323846;
const char* const kEffects[] = {"Click", "Right", "Wrong", "Timers", "Jingle_Clear", "Jingle_Fail"};

// A clip that could not be read keeps its zeros and an empty sample list, and the tests take that
// as the sign of failure.
struct Clip {
  int channels = 0, rate = 0, bits = 0;
  assetgen::Samples samples;
};

Clip readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Clip c;
  // The fields are read at fixed places, so the file needs the plain 44-byte header with the
  // samples right behind it. string::compare gives 0 for a match, so any other result turns the
  // file away.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ")) return c;
  // WAV numbers are stored low byte first: 0x44 then 0xAC gives 0xAC44, which is 44100. The casts
  // to unsigned keep a byte above 127 from turning negative and spoiling the high bits.
  auto u16 = [&](size_t at) { return static_cast<int>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8); };
  c.channels = u16(22), c.rate = u16(24) | u16(26) << 16, c.bits = u16(34);
  // Takes the smaller of the length the header claims and the bytes really there, so a file cut
  // short is not read past its end. Both are halved because a sample is two bytes.
  const size_t n = std::min<size_t>((u16(40) | u16(42) << 16) / 2, (bytes.size() - 44) / 2);
  // The cast to a signed 16-bit value brings the sign back: 0xC000 becomes -16384 and then -0.5.
  for (size_t i = 0; i < n; ++i) c.samples.push_back(static_cast<std::int16_t>(u16(44 + 2 * i)) / 32768.f);
  return c;
}

Clip readOgg(const std::string& path) {
  Clip c;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return c;
  const vorbis_info* info = ov_info(&file, -1);
  c.channels = info->channels, c.rate = static_cast<int>(info->rate);
  float** pcm = nullptr;
  int section = 0;
  // Each call gives up to 4096 samples, 0 at the end and a negative number on an error, and either
  // of the last two stops the loop. The buffer belongs to the library, so the samples are copied
  // out before the next call. Only the first channel is kept.
  for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0;) c.samples.insert(c.samples.end(), pcm[0], pcm[0] + n);
  ov_clear(&file);
  return c;
}

float peak(const assetgen::Samples& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// How harsh a sound is: the share of its energy that lies above one and a
// half times its strongest frequency, the buzz of upper harmonics (a square
// wave's third, fifth, seventh...) over a round tone. From its spectrum,
// summed over frames.
double harshness(const assetgen::Samples& s) {
  constexpr size_t kN = 2048;
  std::vector<double> power(kN / 2, 0.0);
  // Frames overlap by half, and the last may run past the end by up to half a frame, filled up
  // with silence. A sound needs at least 1024 samples to get a frame at all.
  for (size_t start = 0; start + kN <= s.size() + kN / 2; start += kN / 2) {
    std::vector<std::complex<double>> x(kN);
    for (size_t i = 0; i < kN; ++i)
      x[i] = (start + i < s.size() ? s[start + i] : 0.f) * (0.5 - 0.5 * std::cos(2 * kPi * i / kN));
    // Puts the samples in the order of their bit-reversed index, which the in-place passes below
    // need. In a transform of 8, index 1 (001) would change places with 4 (100). The test i < j
    // swaps each pair once and not back again.
    for (size_t i = 1, j = 0; i < kN; ++i) {  // an iterative radix-2 transform
      size_t bit = kN >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    // Each pass joins pairs of half-length transforms into one of length len, so 11 passes lead
    // from single samples to 2048.
    for (size_t len = 2; len <= kN; len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2 * kPi / len);
      for (size_t i = 0; i < kN; i += len) {
        std::complex<double> wk = 1;
        for (size_t k = 0; k < len / 2; ++k, wk *= w) {
          const auto u = x[i + k], v = x[i + k + len / 2] * wk;
          x[i + k] = u + v, x[i + k + len / 2] = u - v;
        }
      }
    }
    // The samples are real, so the upper half of the spectrum mirrors the lower and can be left
    // out.
    for (size_t k = 0; k < kN / 2; ++k) power[k] += std::norm(x[k]);
  }
  // Bin 0 is the constant offset and not a tone, so the search starts at 1. Subtracting begin()
  // still gives the true bin number.
  const size_t strongest = std::max_element(power.begin() + 1, power.end()) - power.begin();
  double total = 0, above = 0;
  for (size_t k = 1; k < kN / 2; ++k) {
    total += power[k];
    // Whole-number form of k > 1.5 * strongest. At 44100 samples a second a bin is about 21.5 Hz
    // wide, so a 150 Hz tone peaks in bin 7 and bins from 11 up count as above. Its third
    // harmonic, 450 Hz, falls near bin 21.
    if (k * 2 > strongest * 3) above += power[k];
  }
  return above / total;
}

// A tone of a second: a sine, or a buzz (a square wave's first odd harmonics).
assetgen::Samples tone(double hz, float level, bool buzz = false) {
  assetgen::Samples out(44100);
  for (size_t i = 0; i < out.size(); ++i) {
    const double phase = 2 * kPi * hz * i / 44100.0;
    double v = std::sin(phase);
    if (buzz) v += std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
    out[i] = level * static_cast<float>(v);
  }
  return out;
}

TEST(Measures, HarshnessHearsTheBuzzOfUpperHarmonics) {
  EXPECT_LT(harshness(tone(150, 0.5f)), 0.01);
  // The added harmonics have 1/9, 1/25 and 1/49 of the main tone's energy, together about 0.17
  // against 1. That is a share of about 0.15, clear of the limit, while a plain sine has almost
  // none.
  EXPECT_GT(harshness(tone(150, 0.5f, true)), 0.1);
}

TEST(Measures, LoudnessReadsASineAtItsLevelAndTracksGain) {
  assetgen::Samples tone = ::tone(1000, 0.5f);
  // A sine of peak 0.5 has an effective value of 0.354, which is -9.0 dB. Doubling it adds 6 dB,
  // hence the -3.0 below.
  EXPECT_NEAR(assetgen::loudness(tone, 44100), -9.0, 0.5);
  for (float& v : tone) v *= 2;
  EXPECT_NEAR(assetgen::loudness(tone, 44100), -3.0, 0.5);
  // A short blip is heard by its strongest tenth of a second, a tune by the whole.
  assetgen::Samples blip(tone.begin(), tone.begin() + 2205);
  // The blip is 2205 samples, a twentieth of a second, padded to a full second. It fills half of a
  // tenth of a second, which is 3 dB under the tone's -3, so about -6. Spread over the whole
  // second it loses 13 dB and comes to -16.
  blip.resize(44100, 0.f);
  EXPECT_LT(assetgen::loudness(blip, 44100), -5.5);
  EXPECT_NEAR(assetgen::loudness(blip, 44100, true), -16.0, 0.5);
}

TEST(Sounds, EffectsAreShortMonoClipsThatNeverClip) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    const Clip c = readWav(kAssets + "/sounds/" + name + ".wav");
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.rate, assetgen::kSampleRate);
    EXPECT_EQ(c.bits, 16);
    ASSERT_FALSE(c.samples.empty());
    EXPECT_LT(c.samples.size(), assetgen::kSampleRate * 3u);
    EXPECT_LT(peak(c.samples), 0.98f) << "clipped";
    EXPECT_GT(peak(c.samples), 0.05f) << "silent";
  }
  const Clip tick = readWav(kAssets + "/sounds/Timers.wav");
  // The tick must last exactly one second, to the sample, so that repeating it keeps time.
  EXPECT_EQ(tick.samples.size(), static_cast<size_t>(assetgen::kSampleRate));
  // Silent at the loop point, so the repeat has no click.
  EXPECT_LT(std::abs(tick.samples.front()), 0.006f);
  EXPECT_LT(std::abs(tick.samples.back()), 0.006f);
}

TEST(Sounds, EffectsAreLevelledAndTheWrongTapIsNoHarsherThanTheFind) {
  std::map<std::string, double> level;
  for (const char* name : kEffects) {
    const Clip c = readWav(kAssets + "/sounds/" + name + ".wav");
    level[name] = assetgen::loudness(c.samples, c.rate);
  }
  const auto [quietest, loudest] = std::minmax_element(level.begin(), level.end(),
                                                       [](auto& a, auto& b) { return a.second < b.second; });
  // The loudness values are in decibels, so this allows 3 dB between the loudest and the quietest
  // effect.
  EXPECT_LE(loudest->second - quietest->second, 3.0) << loudest->first << " against " << quietest->first;
  EXPECT_LE(level["Wrong"], level["Right"]) << "the wrong tap is louder than the find";
  EXPECT_LE(harshness(readWav(kAssets + "/sounds/Wrong.wav").samples),
            harshness(readWav(kAssets + "/sounds/Right.wav").samples))
      << "the wrong tap buzzes more than the find";
}

TEST(Sounds, TunesLoopWithoutASeamUnderTheEffects) {
  const Clip right = readWav(kAssets + "/sounds/Right.wav");
  // The sound of a find stands for the effects as a whole, which are held within 3 dB of each
  // other by the test above.
  const double effects = assetgen::loudness(right.samples, right.rate);
  std::vector<double> levels;
  for (const char* name : assetgen::kTuneNames) {
    SCOPED_TRACE(name);
    const Clip c = readOgg(kAssets + "/sounds/" + std::string(name) + ".ogg");
    ASSERT_EQ(c.channels, 1);
    // The rate is divided by below, so a tune that could not be read must stop the test here.
    ASSERT_GT(c.rate, 0);
    const double seconds = static_cast<double>(c.samples.size()) / c.rate;
    EXPECT_GT(seconds, 15);
    EXPECT_LT(seconds, 60);
    EXPECT_LT(peak(c.samples), 0.98f);
    // The step from the last sample back to the first is no bigger than the
    // steps within the tune, and the tune plays on across it: no gap.
    std::vector<float> steps;
    for (size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::abs(c.samples[i] - c.samples[i - 1]));
    // Puts the step that 99.9 percent of the others do not exceed in its sorted place, without
    // sorting the rest. A tune of 20 seconds at 44100 has 881,999 steps and takes number 881,117.
    // The few largest are passed over, so one rare jump cannot excuse a click at the seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), steps[steps.size() * 999 / 1000]) << "a click at the seam";
    const double whole = assetgen::loudness(c.samples, c.rate, true);
    const size_t tenth = c.rate / 10;
    // The first and last tenth of a second are measured on their own. Each must stay within 15 dB
    // of the whole tune, or the player would hear a gap every time it starts over.
    const assetgen::Samples end(c.samples.end() - tenth, c.samples.end()), start(c.samples.begin(), c.samples.begin() + tenth);
    EXPECT_GT(assetgen::loudness(end, c.rate, true), whole - 15) << "the tune dies away before the seam";
    EXPECT_GT(assetgen::loudness(start, c.rate, true), whole - 15) << "the tune fades in after the seam";
    EXPECT_LE(whole, effects - 6) << "so loud that the effects drown";
    // Together with the line above this leaves a window of 8 dB. With effects at -16 dB, a tune
    // has to lie between -30 and -22.
    EXPECT_GE(whole, effects - 14) << "too faint to be heard";
    levels.push_back(whole);
  }
  EXPECT_LE(*std::max_element(levels.begin(), levels.end()) - *std::min_element(levels.begin(), levels.end()), 3.0);
}

TEST(Sounds, EveryRoomPlaysATuneThatExists) {
  hog::RoomLibrary rooms;
  std::string error;
  ASSERT_TRUE(rooms.load(kAssets + "/rooms", &error)) << error;
  std::set<std::string> tunes(std::begin(assetgen::kTuneNames), std::end(assetgen::kTuneNames)), heard;
  for (int i = 0; i < rooms.size(); ++i) {
    const hog::RoomDef& room = *rooms.at(i);
    if (room.name == "Start_Up") continue;  // over in one frame
    SCOPED_TRACE(room.name);
    EXPECT_TRUE(tunes.count(room.music)) << "plays " << (room.music.empty() ? "nothing" : room.music);
    heard.insert(room.music);
    // rfind with position 0 tests whether the name begins with "Level_". Level_Map begins that way
    // too but belongs with the menus, so it is named apart. Level_3 is free to have its own tune.
    if (room.name.rfind("Level_", 0) != 0 || room.name == "Level_Map") {
      EXPECT_EQ(room.music, assetgen::kMenuTune) << "the menus and the level map share a tune";
    }
  }
  // The loop shows that each room's tune exists, and this shows the reverse, that each tune is
  // used by some room.
  EXPECT_EQ(heard, tunes) << "a tune no room plays";
}

}  // namespace
