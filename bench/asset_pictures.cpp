// Reading the game's sprite sheets with its own fast decoder, from memory
// into the renderer's byte order: every sheet of the asset folder as the
// asset generator writes it (rows unfiltered, or predicted from the left or
// from above where that packs a good deal smaller, deflated as tightly as
// libdeflate goes), against the floor measured in the same iterations: the
// same pixels with every row unfiltered and deflated by zlib at its default
// level, the plainest PNG there is to read. Counters: each one's time per
// pass over the sheets, the time as a multiple of the floor's, and the bytes
// as a multiple of the floor's.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/pictures/AssetPictures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> shippedSheets() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(HOG_ASSET_DIR) / "sprites"))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> sheets;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    sheets.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return sheets;
}

// The pixels (B, G, R, A) as an RGBA PNG of unfiltered rows at zlib's default level; empty on failure.
std::string plainPng(const hog::Pixels& bgra) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out, [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, bgra.w, bgra.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < bgra.h; ++y)
    png_write_row(png, const_cast<png_bytep>(bgra.rgba.data() + static_cast<std::size_t>(y) * bgra.w * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Decodes every picture once; its time in seconds, or -1 when one fails.
double decodeAll(const std::vector<std::string>& pictures) {
  const auto started = std::chrono::steady_clock::now();
  for (const std::string& bytes : pictures) {
    hog::Pixels out;
    if (!hog::pictures::decodePlainPng(bytes, out)) return -1;
    benchmark::DoNotOptimize(out.rgba.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

std::size_t bytesOf(const std::vector<std::string>& pictures) {
  std::size_t n = 0;
  for (const std::string& p : pictures) n += p.size();
  return n;
}

void BM_SpriteSheets(benchmark::State& state) {
  const std::vector<std::string> shipped = shippedSheets();
  std::vector<std::string> plain;
  for (const std::string& bytes : shipped) {
    hog::Pixels pixels;
    if (!hog::pictures::decodePlainPng(bytes, pixels)) {
      state.SkipWithError("a sheet of the asset folder is not read by the fast way");
      return;
    }
    plain.push_back(plainPng(pixels));
  }
  if (shipped.empty()) {
    state.SkipWithError("no sprite sheet in the asset folder");
    return;
  }
  double shippedTime = 0, floorTime = 0;
  for (auto _ : state) {
    const double s = decodeAll(shipped), f = decodeAll(plain);
    if (s < 0 || f < 0) {
      state.SkipWithError("a sheet failed to decode");
      return;
    }
    shippedTime += s;
    floorTime += f;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sheets"] = static_cast<double>(shipped.size());
  state.counters["shipped_ms"] = shippedTime * 1000 / n;
  state.counters["floor_ms"] = floorTime * 1000 / n;
  state.counters["x_floor"] = shippedTime / floorTime;
  state.counters["bytes_x_floor"] = static_cast<double>(bytesOf(shipped)) / static_cast<double>(bytesOf(plain));
}
BENCHMARK(BM_SpriteSheets)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
