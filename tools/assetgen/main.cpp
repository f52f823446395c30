// assetgen: writes the game's whole asset folder, the same bytes every run.
//
//   assetgen DIR [--sprite-names FILE] [--asset-names FILE]
//                                            generate into DIR; the headers naming every
//                                            interface sprite and every other asset
//   assetgen --contact-sheet FILE DIR        every interface sprite of DIR on one PNG
//   assetgen --composite ROOM FILE DIR       scene room ROOM with its objects, as a PNG
//   assetgen --jpeg PNG JPEG                 a PNG (a screenshot) as a JPEG, for the docs
//   assetgen --sound-figures DIR             the tunes' and ambience's measures, a Markdown table
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Ambience.h"
#include "Listen.h"
#include "Music.h"
#include "Names.h"
#include "Objects.h"
#include "Preview.h"
#include "Promo.h"
#include "Scenes.h"
#include "Sounds.h"
#include "Text.h"
#include "Ui.h"
#include "rules/SceneRooms.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs a program to its end; true when it exits 0.
bool run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The faces as the game ships them, written by fonttools' subsetter from
// the system's: the faces that draw players' names and the promotion
// catalogue's texts keep every character and everything that shapes and
// hints them (only the glyph names go, which nothing draws by); the
// monospace face draws the test overlay alone, whose texts are printable ASCII.
struct Face {
  const char* file;
  const char* characters;  // pyftsubset's --unicodes
};
constexpr Face kFaces[] = {
    {"DejaVuSans.ttf", "*"}, {"DejaVuSans-Bold.ttf", "*"}, {"DejaVuSansMono.ttf", "U+0020-007E"}};

bool writeFont(const Face& face, const std::string& dir) {
  std::vector<std::string> args = {ASSETGEN_PYFTSUBSET, assetgen::kFontDir + face.file,
                                   std::string("--unicodes=") + face.characters, "--layout-features=*",
                                   "--legacy-kern", "--notdef-outline", "--name-IDs=*", "--name-languages=*",
                                   "--no-glyph-names", "--drop-tables+=FFTM", "--output-file=" + dir + "/fonts/" + face.file};
  if (std::string_view(face.characters) == "*") args.push_back("--glyphs=*");
  if (run(std::move(args))) return true;
  std::fprintf(stderr, "assetgen: could not write the font %s\n", face.file);
  return false;
}

// The fonts by name, as fonts/index.json lists them.
const json kFontIndex = {
    {"default", {{"file", "DejaVuSans.ttf"}, {"size", 18}}},
    {"hud", {{"file", "DejaVuSans-Bold.ttf"}, {"size", 26}}},
    {"timer", {{"file", "DejaVuSans-Bold.ttf"}, {"size", 40}}},
    {"overlay", {{"file", "DejaVuSansMono.ttf"}, {"size", 12}}},
    {"fntTitle", {{"file", "DejaVuSans-Bold.ttf"}, {"size", 24}}},
    {"fntDescription", {{"file", "DejaVuSans.ttf"}, {"size", 16}}},
};

bool writeFontIndex(const std::string& dir) {
  std::ofstream(dir + "/fonts/index.json") << kFontIndex.dump(1) << "\n";
  return true;
}

// The names the game and its tests name interface sprites by.
bool writeSpriteNames(const json& interface, const std::string& file) {
  assetgen::NameList sprites{"sprites", {}};
  for (const auto& [name, sprite] : interface.items()) sprites.names.push_back(name);
  return assetgen::writeNames(file, "the name of every interface sprite it draws.", {sprites});
}

// The names they name every other asset by, from the tables that make them:
// the sounds, the fonts, the pictures, the promotion pages and the rooms of
// the room order (the hand-made rooms, copied in before, and the scene rooms).
bool writeAssetNames(const std::string& dir, const std::string& file) {
  assetgen::NameList sounds{"sounds", {}}, fonts{"fonts", {}}, pictures{"pictures", {}}, rooms{"rooms", {}};
  for (const assetgen::Effect& e : assetgen::kEffects) sounds.names.push_back(e.name);
  for (const char* tune : assetgen::kTuneNames) sounds.names.push_back(tune);
  for (int r = 1; r <= assetgen::kRooms; ++r) sounds.names.push_back(assetgen::roomAmbience(r));
  for (const auto& [name, font] : kFontIndex.items()) fonts.names.push_back(name);
  for (const char* screen : assetgen::kScreens) pictures.names.push_back(screen);
  for (int r = 1; r <= assetgen::kRooms; ++r) pictures.names.push_back(hog::rules::scenePicture(r));
  const json order = json::parse(std::ifstream(dir + "/rooms/order.json"), nullptr, false);
  if (!order.is_array()) {
    std::fprintf(stderr, "assetgen: no room order in %s/rooms\n", dir.c_str());
    return false;
  }
  for (const json& room : order) rooms.names.push_back(room.get<std::string>());
  return assetgen::writeNames(file, "the name of every sound, font, picture, room and promotion page of the game.",
                              {sounds, fonts, pictures, rooms, {"promo", assetgen::promoPageFiles()}});
}

int generate(const std::string& dir, const std::string& spriteNames, const std::string& assetNames) {
  auto start = std::chrono::steady_clock::now();
  // The sounds afresh: a tune renamed or dropped leaves no file behind for the web bundle to pack.
  fs::remove_all(dir + "/sounds");
  for (const char* sub : {"", "/sprites", "/fonts", "/sounds", "/rooms", "/promo/img", "/icons"}) fs::create_directories(dir + sub);

  using Task = std::function<bool(json&)>;
  std::vector<Task> tasks;
  // The longest first (the interface's four sheets, the fonts, the big
  // rooms), so that the threads finish together.
  const size_t interface = tasks.size();
  tasks.push_back([&dir](json& idx) { return assetgen::buildInterface(dir, idx); });
  for (const Face& face : kFaces) tasks.push_back([&dir, &face](json&) { return writeFont(face, dir); });
  for (int r = 1; r <= assetgen::kRooms; ++r) tasks.push_back([&dir, r](json& idx) { return assetgen::buildScene(r, dir, idx); });
  for (int t = 0; t < assetgen::kTunes; ++t) tasks.push_back([&dir, t](json&) { return assetgen::writeTune(t, dir); });
  for (int r = 1; r <= assetgen::kRooms; ++r) tasks.push_back([&dir, r](json&) { return assetgen::writeAmbience(r, dir); });
  for (const char* screen : assetgen::kScreens) tasks.push_back([&dir, screen](json&) { return assetgen::buildScreen(screen, dir); });
  tasks.push_back([&dir](json&) { return assetgen::buildPromoIcons(dir); });
  tasks.push_back([&dir](json&) { return assetgen::writePromoPages(dir); });
  tasks.push_back([&dir](json&) { return assetgen::buildAppIcons(dir); });
  tasks.push_back([&dir](json&) { return assetgen::writeSounds(dir); });
  tasks.push_back([&dir](json&) { return writeFontIndex(dir); });

  std::vector<json> parts(tasks.size(), json::object());
  std::vector<char> ok(tasks.size(), 0);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(tasks.size())));
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < tasks.size();) ok[i] = tasks[i](parts[i]);
    });
  for (auto& w : workers) w.join();

  json index = json::object();
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (!ok[i]) {
      std::fprintf(stderr, "assetgen: task %zu failed\n", i);
      return 1;
    }
    index.update(parts[i]);
  }
  if (!spriteNames.empty() && !writeSpriteNames(parts[interface], spriteNames)) return 1;
  if (!assetNames.empty() && !writeAssetNames(dir, assetNames)) return 1;
  std::ofstream(dir + "/sprites/index.json") << index.dump(1) << "\n";
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu sprites written to %s in %.2f s on %u threads\n", index.size(), dir.c_str(), seconds, threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--contact-sheet") return assetgen::contactSheet(args[2], args[1]) ? 0 : 1;
  if (args.size() == 4 && args[0] == "--composite") return assetgen::composite(args[3], std::stoi(args[1]), args[2]) ? 0 : 1;
  if (args.size() == 3 && args[0] == "--jpeg") {
    assetgen::Rgba8 picture;
    return assetgen::readPng(args[1], picture) && assetgen::writeJpeg(args[2], assetgen::fromRgba8(picture), 85) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "--sound-figures") return assetgen::printSoundFigures(args[1]) ? 0 : 1;
  if (!args.empty() && args[0][0] != '-' && args.size() % 2 == 1) {
    std::string spriteNames, assetNames;
    bool known = true;
    for (size_t i = 1; i < args.size(); i += 2) {
      if (args[i] == "--sprite-names") spriteNames = args[i + 1];
      else if (args[i] == "--asset-names") assetNames = args[i + 1];
      else known = false;
    }
    if (known) return generate(args[0], spriteNames, assetNames);
  }
  std::fprintf(stderr,
               "usage: assetgen DIR [--sprite-names FILE] [--asset-names FILE]\n"
               "       assetgen --contact-sheet FILE DIR\n"
               "       assetgen --composite ROOM FILE DIR\n"
               "       assetgen --jpeg PNG JPEG\n"
               "       assetgen --sound-figures DIR\n");
  return 2;
}
