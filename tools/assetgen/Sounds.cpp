#include "Sounds.h"

namespace assetgen {

namespace {

// A small block of hard wood struck: a click, the countdown's tick.
const Voice kWood{{{1, 1, 1}, {2.76f, 0.45f, 1.6f}, {5.4f, 0.15f, 2.4f}}, 0.001f, 45, 0.01f};
// A glass bell: the find chime and the cleared jingle.
const Voice kBell{{{1, 1, 1}, {2, 0.32f, 1.6f}, {3, 0.1f, 2.2f}, {4.2f, 0.04f, 3}}, 0.002f, 4.5f, 0.05f};
// A soft marimba bar: the wrong tap, low and round, without a buzz.
const Voice kMarimba{{{1, 1, 1}, {4, 0.12f, 3}, {10, 0.02f, 5}}, 0.006f, 9, 0.04f};
// A muted horn, for the failed jingle.
const Voice kHorn{{{1, 1, 1}, {2, 0.35f, 1.2f}, {3, 0.15f, 1.5f}, {4, 0.05f, 2}}, 0.03f, 0.8f, 0.12f, 0, 5};

Samples levelled(Samples s, double target = kEffectLoudness) {
  levelTo(s, kSampleRate, target);
  return s;
}

}  // namespace

Samples clickSound() {
  Samples out;
  addNote(out, kSampleRate, kWood, 0, 0.08f, 1250, 0.5f);
  addNoise(out, kSampleRate, 0, 0.015f, 300, 0.8f, 0.12f, 1);
  return levelled(out);
}

Samples rightSound() {
  Samples out;
  const float notes[] = {84, 88, 91};  // C6 E6 G6, rising
  for (int i = 0; i < 3; ++i) addNote(out, kSampleRate, kBell, i * 0.07f, i == 2 ? 0.5f : 0.2f, midiToHz(notes[i]), 0.3f);
  reverb(out, kSampleRate, 0.12f);
  return levelled(out);
}

Samples wrongSound() {
  Samples out;
  addNote(out, kSampleRate, kMarimba, 0, 0.12f, midiToHz(57), 0.5f);     // A3
  addNote(out, kSampleRate, kMarimba, 0.13f, 0.22f, midiToHz(52), 0.5f);  // E3, falling
  return levelled(out, kEffectLoudness - kWrongBelowFind);
}

Samples timerSound() {
  Samples out(kSampleRate, 0.f);
  // Two strikes a second, each long gone before the loop point.
  addNote(out, kSampleRate, kWood, 0, 0.05f, 2100, 0.5f);
  addNote(out, kSampleRate, kWood, 0.5f, 0.05f, 1600, 0.5f);
  out.resize(kSampleRate);
  return levelled(out);
}

Samples clearJingle() {
  Samples out;
  const float run[] = {72, 76, 79, 84};  // C5 E5 G5 C6, up
  for (int i = 0; i < 4; ++i) addNote(out, kSampleRate, kBell, i * 0.11f, 0.15f, midiToHz(run[i]), 0.25f);
  for (float note : {72.f, 76.f, 79.f, 84.f, 88.f}) addNote(out, kSampleRate, kBell, 0.5f, 1.1f, midiToHz(note), 0.14f);
  addNote(out, kSampleRate, kMarimba, 0.5f, 0.6f, midiToHz(48), 0.35f);
  reverb(out, kSampleRate, 0.2f);
  return levelled(out);
}

Samples failJingle() {
  Samples out;
  const float fall[] = {67, 66, 65};  // G4 F#4 F4, then a long E4 that sags
  for (int i = 0; i < 3; ++i) addNote(out, kSampleRate, kHorn, i * 0.34f, 0.26f, midiToHz(fall[i]), 0.3f);
  Voice last = kHorn;
  last.vibrato = 0.012f;
  last.glide = -0.04f;
  addNote(out, kSampleRate, last, 1.02f, 0.8f, midiToHz(64), 0.3f);
  addNote(out, kSampleRate, kMarimba, 1.02f, 0.6f, midiToHz(40), 0.3f);
  reverb(out, kSampleRate, 0.2f);
  return levelled(out);
}

const Effect kEffects[6] = {{"Click", clickSound},  {"Right", rightSound},         {"Wrong", wrongSound},
                            {"Timers", timerSound}, {"Jingle_Clear", clearJingle}, {"Jingle_Fail", failJingle}};

bool writeSounds(const std::string& dir) {
  const std::string d = dir + "/sounds/";
  for (const Effect& s : kEffects)
    if (!writeWav(d + s.name + ".wav", s.make(), kSampleRate)) return false;
  return true;
}

}  // namespace assetgen
