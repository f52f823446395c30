// Drawing a frame of texts on the offscreen renderer: a level map's worth of
// unchanged texts (served by the rendered-text cache) against texts that
// change every frame (each one rendered anew).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "runtime/Recording.h"
#include "runtime/desktop/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextsPerFrame = 40;

struct Assets {
  Assets() : path(fs::temp_directory_path() / ("hog-bench-text-" + std::to_string(::getpid()))) {
    fs::create_directories(path / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", path / "fonts" / "Bold.ttf",
                  fs::copy_options::overwrite_existing);
    std::ofstream(path / "fonts" / "index.json") << R"({"hud": {"file": "Bold.ttf", "size": 26}})";
  }
  ~Assets() { fs::remove_all(path); }
  fs::path path;
};

void drawTexts(benchmark::State& state, int texts, bool changing) {
  Assets assets;
  hog::desktop::DesktopOptions options;
  options.headless = true;
  options.assetDir = assets.path.string();
  options.storageDir = (assets.path / "data").string();
  hog::desktop::DesktopPlatform platform(options);
  if (!platform.ok()) {
    state.SkipWithError(platform.error().c_str());
    return;
  }
  hog::RecordingDraw recorder(platform.draw());  // as the game draws, through the recording layer
  hog::Draw& draw = recorder;
  hog::TextStyle style;
  style.font = "hud";
  long frame = 0;
  for (auto _ : state) {
    draw.beginFrame(hog::kBlack);
    draw.setScreenSpace();
    for (int i = 0; i < texts; ++i) {
      const long shown = changing ? frame * texts + i : i;
      draw.text(20 + (i % 4) * 230, 20 + (i / 4) * 60, "Score: " + std::to_string(shown * 25), style);
    }
    draw.endFrame();
    ++frame;
  }
  state.counters["texts/frame"] = texts;
}

void EmptyFrame(benchmark::State& state) { drawTexts(state, 0, false); }  // clearing the port alone
void UnchangedTexts(benchmark::State& state) { drawTexts(state, kTextsPerFrame, false); }
void ChangingTexts(benchmark::State& state) { drawTexts(state, kTextsPerFrame, true); }
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangingTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
