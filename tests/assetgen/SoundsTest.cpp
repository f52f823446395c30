// The game's sounds as written: effects and jingles levelled against each
// other, the wrong tap gentler than the find; tunes in stereo at full
// quality that last, loop without a seam and sit under the effects, one for
// every room; and a soft ambience for every scene room, under its tune.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ambience.h"
#include "Listen.h"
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
  const std::vector<double> power = assetgen::spectrum(s, 2048);
  const size_t strongest = std::max_element(power.begin() + 1, power.end()) - power.begin();
  double total = 0, above = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    total += power[k];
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

TEST(Measures, RolloffHearsWhereTheTopFallsAway) {
  // White noise at 44.1 kHz reaches the top; through a low-pass at 3 kHz it stops short.
  assetgen::Samples noise(44100 * 2), dull(noise.size());
  std::uint32_t state = 1;
  float poles[4] = {};  // four one-pole low-passes at about 3 kHz in a row
  for (size_t i = 0; i < noise.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    noise[i] = static_cast<float>(state >> 8) / (1 << 23) - 1;
    float x = noise[i];
    for (float& y : poles) x = y += 0.35f * (x - y);
    dull[i] = x;
  }
  EXPECT_GT(assetgen::rolloff(assetgen::spectrum(noise), 44100), 15000);
  EXPECT_LT(assetgen::rolloff(assetgen::spectrum(dull), 44100), 8000);
}

// A looping stereo file of the asset folder as a player hears it.
struct Loop {
  std::string name;
  assetgen::Decoded sound;
  assetgen::Figures figures;
};

Loop readLoop(const std::string& name) {
  Loop l{name, assetgen::readOgg(kAssets + "/sounds/" + name + ".ogg"), {}};
  if (l.sound.rate) l.figures = assetgen::measure(l.sound);
  return l;
}

// What every tune and ambience holds to: stereo at 44.1 kHz, not muffled,
// never clipped, and a loop that joins its start without a click, a gap or
// a fade (the end and the start each within 15 dB of the whole).
void expectALoop(const Loop& l) {
  SCOPED_TRACE(l.name);
  ASSERT_GT(l.sound.rate, 0) << "missing or unreadable";
  EXPECT_EQ(l.sound.channels, 2) << "not stereo";
  EXPECT_EQ(l.sound.rate, 44100);
  EXPECT_LT(l.figures.peak, 0.98) << "clipped";
  EXPECT_LE(l.figures.seam, 1.0) << "a click at the seam";
  EXPECT_GT(l.figures.rolloff, 5000) << "muffled";
  // The two sides differ: parts placed apart, not one signal twice.
  double side = 0, mid = 0;
  for (size_t i = 0; i < l.sound.sound.size(); ++i) {
    const double m = l.sound.sound.left[i] + l.sound.sound.right[i], s = l.sound.sound.left[i] - l.sound.sound.right[i];
    mid += m * m, side += s * s;
  }
  EXPECT_GT(side, mid * 0.01) << "the same in both channels";
  const size_t tenth = static_cast<size_t>(l.sound.rate / 10), n = l.sound.sound.size();
  const auto piece = [&](size_t from) {
    assetgen::Stereo p;
    p.left.assign(l.sound.sound.left.begin() + from, l.sound.sound.left.begin() + from + tenth);
    p.right.assign(l.sound.sound.right.begin() + from, l.sound.sound.right.begin() + from + tenth);
    return assetgen::loudness(p, l.sound.rate);
  };
  EXPECT_GT(piece(n - tenth), l.figures.loudness - 15) << "it dies away before the seam";
  EXPECT_GT(piece(0), l.figures.loudness - 15) << "it fades in after the seam";
}

TEST(Sounds, TunesLastAMinuteInFullQualityAndLoopUnderTheEffects) {
  const Clip right = readWav(kAssets + "/sounds/Right.wav");
  const double effects = assetgen::loudness(right.samples, right.rate);
  std::vector<double> levels;
  for (const char* name : assetgen::kTuneNames) {
    const Loop tune = readLoop(name);
    expectALoop(tune);
    SCOPED_TRACE(name);
    EXPECT_GE(tune.sound.seconds, 60) << "too short";
    EXPECT_LT(tune.sound.seconds, 120);
    EXPECT_GE(tune.sound.kbps, 80) << "squeezed";
    EXPECT_LE(tune.sound.kbps, 140) << "more bits than a tune needs";
    EXPECT_LE(tune.figures.loudness, effects - 6) << "so loud that the effects drown";
    EXPECT_GE(tune.figures.loudness, effects - 14) << "too faint to be heard";
    levels.push_back(tune.figures.loudness);
  }
  EXPECT_LE(*std::max_element(levels.begin(), levels.end()) - *std::min_element(levels.begin(), levels.end()), 3.0);
}

// Loops written as the game's are: one of a whole number of periods joins
// its start, one that stops mid-period clicks, and the measure hears which.
TEST(Measures, TheSeamHearsAClickAtTheLoopPoint) {
  assetgen::Stereo sound;
  sound.resize(44100 * 3);
  for (size_t i = 0; i < sound.size(); ++i) {
    const float t = static_cast<float>(i) / 44100, swell = 0.6f + 0.4f * std::sin(2 * static_cast<float>(kPi) * t);
    sound.left[i] = 0.2f * swell * std::sin(2 * static_cast<float>(kPi) * 441 * t);
    sound.right[i] = 0.2f * swell * std::sin(2 * static_cast<float>(kPi) * 882 * t);
  }
  const std::string file = testing::TempDir() + "/Seam.ogg";
  ASSERT_TRUE(assetgen::writeOgg(file, sound, 44100, 0.3f, 1));
  EXPECT_LE(assetgen::measure(assetgen::readOgg(file)).seam, 1.0);
  sound.left.resize(sound.size() - 25), sound.right.resize(sound.left.size());  // a quarter of a period short
  ASSERT_TRUE(assetgen::writeOgg(file, sound, 44100, 0.3f, 1));
  EXPECT_GT(assetgen::measure(assetgen::readOgg(file)).seam, 1.0);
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

// Every scene room has its own tune and its own ambience, soft under the
// tune, and every other room is quiet but for its tune.
TEST(Sounds, EverySceneRoomHasItsOwnTuneAndAnAmbienceUnderIt) {
  hog::RoomLibrary rooms;
  std::string error;
  ASSERT_TRUE(rooms.load(kAssets + "/rooms", &error)) << error;
  std::set<std::string> tunes, ambiences;
  for (int i = 0; i < rooms.size(); ++i) {
    const hog::RoomDef& room = *rooms.at(i);
    SCOPED_TRACE(room.name);
    const bool scene = room.name.rfind("Level_", 0) == 0 && room.name != "Level_Map";
    if (!scene) {
      EXPECT_EQ(room.ambience, "");
      continue;
    }
    EXPECT_TRUE(tunes.insert(room.music).second) << room.music << " plays in another room too";
    ASSERT_FALSE(room.ambience.empty()) << "no ambience";
    EXPECT_TRUE(ambiences.insert(room.ambience).second) << room.ambience << " plays in another room too";
    const Loop ambience = readLoop(room.ambience), tune = readLoop(room.music);
    expectALoop(ambience);
    EXPECT_GE(ambience.sound.seconds, 15) << "a loop so short that it is heard to repeat";
    EXPECT_LE(ambience.figures.loudness, tune.figures.loudness - 4) << "it covers the tune";
    EXPECT_GE(ambience.figures.loudness, tune.figures.loudness - 16) << "too faint to be heard";
    const auto loudest = [](const assetgen::Decoded& d) {
      assetgen::Samples mid(d.sound.size());
      for (size_t i = 0; i < mid.size(); ++i) mid[i] = (d.sound.left[i] + d.sound.right[i]) / 2;
      return assetgen::loudness(mid, d.rate);
    };
    EXPECT_LT(loudest(ambience.sound), loudest(tune.sound) - 3) << "a moment of it stands out over the tune";
  }
  EXPECT_EQ(tunes.size(), 10u);
}

}  // namespace
