// A scene room through the whole headless game: its opening (scene picture
// decode and colour key, the room's instances and the level's set-up), the
// first drawn frame after it, and frames of play (logic and software
// drawing) at zoom 1, zoomed in twice with the camera standing, and while a
// pinch moves the camera every frame. Each figure that has a floor reports
// itself as a multiple of that floor, measured in the same iterations.
// The opening and the first frame are timed as a player's window has them,
// the sharper copies of the room's pictures asked for beside the frame loop,
// against the same without them (`x_without_sharp`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "runtime/desktop/DesktopPlatform.h"
#include "runtime/pictures/AssetWorker.h"
#include "tests/harness/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void stageRun(hog::GlobalState& g) {
  g.run.level = 1;
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = i;
}

// Every room visited once, as a run does in its first ten levels, so that
// the objects' shapes (read from their sheets on first use) are known.
void visitEveryRoom(hog::test::Scenario& s) {
  for (int r = 1; r <= 10; ++r) {
    s.gotoRoom("Level_" + std::to_string(r));
    s.tap(480, 300);
  }
}

// Opens a room as the level map leaves it (the texture cache just
// released), timed over the frame that enters the room with drawing left
// out; the sharper copies asked for as a window asks for them, or never.
double openRoom(hog::test::Scenario& s, const std::string& name,
                std::unique_ptr<hog::pictures::AssetDecoding> sharp) {
  s.game().draw().flushTextureCache();
  s.platform().sdlDraw().setSharpArt(std::move(sharp));
  s.game().setDrawEnabled(false);
  const auto started = Clock::now();
  s.gotoRoom(name);  // the request and the frame that enters it
  const double opening = seconds(started);
  s.game().setDrawEnabled(true);
  return opening;
}

std::string nextRoom(int& room) { return "Level_" + std::to_string(room++ % 10 + 1); }

// Frames until the copies asked for are in (each in a few tens of
// milliseconds), so that their decoding never runs beside a timed opening.
void settle(hog::test::Scenario& s) {
  for (int i = 0; i < 200 && s.platform().sdlDraw().sharpComing() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.wait(1);
  }
}

// Each room opened twice: with the sharper copies (timed) and, after their
// decoding, without them (the floor).
void BM_OpenLevelRoom(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  visitEveryRoom(s);
  int room = 0;
  double with = 0, without = 0;
  for (auto _ : state) {
    const std::string name = nextRoom(room);
    const double opening = openRoom(s, name, std::make_unique<hog::pictures::AssetWorker>());
    state.SetIterationTime(opening);
    with += opening;
    state.PauseTiming();
    s.wait(1);
    settle(s);
    without += openRoom(s, name, nullptr);
    s.wait(1);
    state.ResumeTiming();
  }
  state.SetLabel(s.room());
  state.counters["x_without_sharp"] = with / without;
}
BENCHMARK(BM_OpenLevelRoom)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first drawn frame of a room just opened: its sprite sheets come back
// into the texture cache. Floor: the room's own opening. Each room twice, as
// its opening.
void BM_FirstLevelFrame(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  visitEveryRoom(s);
  int room = 0;
  double openings = 0, frames = 0, without = 0;
  const auto firstFrame = [&s] {
    const auto started = Clock::now();
    s.wait(1);
    return seconds(started);
  };
  for (auto _ : state) {
    const std::string name = nextRoom(room);
    openings += openRoom(s, name, std::make_unique<hog::pictures::AssetWorker>());
    const double frame = firstFrame();
    state.SetIterationTime(frame);
    frames += frame;
    state.PauseTiming();
    settle(s);
    openRoom(s, name, nullptr);
    without += firstFrame();
    state.ResumeTiming();
  }
  state.counters["opening_ms"] = openings * 1000 / static_cast<double>(state.iterations());
  state.counters["x_opening"] = frames / openings;
  state.counters["x_without_sharp"] = frames / without;
}
BENCHMARK(BM_FirstLevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first frame zoomed in twice in a room just opened, its sharper copies
// in (decoded beside the frame loop), against the same frame drawn from the
// pictures' own pixels; `decode_ms`: the same frame where the copies are
// decoded on the frame loop as it needs them (headless runs).
void BM_FirstZoomedFrame(benchmark::State& state) {
  hog::test::Scenario s;
  stageRun(s.g());
  visitEveryRoom(s);
  int room = 0;
  double frames = 0, without = 0, decoding = 0;
  const auto zoomedFrame = [&s] {
    s.game().view() = {240, 160, 480, 320};
    const auto started = Clock::now();
    s.wait(1);
    return seconds(started);
  };
  for (auto _ : state) {
    const std::string name = nextRoom(room);
    state.PauseTiming();
    openRoom(s, name, std::make_unique<hog::pictures::AssetWorker>());
    s.wait(1);
    settle(s);
    state.ResumeTiming();
    const double frame = zoomedFrame();
    state.SetIterationTime(frame);
    frames += frame;
    state.PauseTiming();
    openRoom(s, name, nullptr);
    s.wait(1);
    without += zoomedFrame();
    openRoom(s, name, std::make_unique<hog::pictures::WhenDrawnDecoding>());
    s.wait(1);
    decoding += zoomedFrame();
    state.ResumeTiming();
  }
  state.counters["x_without_sharp"] = frames / without;
  state.counters["decode_ms"] = decoding * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstZoomedFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Frames of play in Level_3 through a camera; `camera` runs before each
// frame (and may move it). Floor: as many frames at zoom 1 (up to 300),
// timed after them in the same game.
template <class Camera>
void levelFrames(benchmark::State& state, Camera camera) {
  hog::test::Scenario s;
  stageRun(s.g());
  int frames = 0;
  const auto play = [&](int count) {
    for (int i = 0; i < count; ++i, ++frames) {
      if (frames % (50 * hog::kFrameRate) == 0) {  // before the minute runs out
        s.gotoRoom("Level_3");
        s.wait(10);
      }
      s.wait(1);
    }
  };
  play(1);
  double timed = 0;
  for (auto _ : state) {
    camera(s.game().view(), frames);
    const auto started = Clock::now();
    play(1);
    const double frame = seconds(started);
    state.SetIterationTime(frame);
    timed += frame;
  }
  state.SetLabel(std::to_string(s.game().instanceCount()) + " live instances");
  const int floorFrames = static_cast<int>(std::min<benchmark::IterationCount>(state.iterations(), 300));
  s.game().view() = hog::View{};
  play(1);
  const auto floorStarted = Clock::now();
  play(floorFrames);
  const double floor = seconds(floorStarted) / floorFrames;
  state.counters["zoom1_ms"] = floor * 1000;
  state.counters["x_zoom1"] = timed / static_cast<double>(state.iterations()) / floor;
}

void BM_LevelFrame(benchmark::State& state) {
  levelFrames(state, [](hog::View&, int) {});
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Zoomed in twice, the camera still: the player looks closely at the scene.
void BM_LevelFrameZoomed(benchmark::State& state) {
  levelFrames(state, [](hog::View& view, int) { view = {240, 160, 480, 320}; });
}
BENCHMARK(BM_LevelFrameZoomed)->Unit(benchmark::kMillisecond)->UseManualTime();

// Zoomed in twice while a pinch moves the camera by a pixel every frame.
void BM_LevelFramePinching(benchmark::State& state) {
  levelFrames(state, [](hog::View& view, int frames) { view = {240.0 + frames % 200, 160, 480, 320}; });
}
BENCHMARK(BM_LevelFramePinching)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
