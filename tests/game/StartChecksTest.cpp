// The game binary on an incomplete install and on a disk that refuses its
// saves: it never starts unplayable without a word, and never ends as if all
// were saved when nothing was.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "tests/harness/Disks.h"
#include "tests/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using hog::test::TempDir;

struct Said {
  int exitCode = -1;
  std::string text;  // standard output and error
};

Said hog(const std::string& args, const std::string& script) {
  TempDir dir;
  dir.write("script.txt", script);
  Said r;
  FILE* out = ::popen((std::string(HOG_BINARY) + " --headless --seed 3 --script " + dir.file("script.txt") + " " +
                       args + " 2>&1")
                          .c_str(),
                      "r");
  if (!out) return r;
  for (int c; (c = std::fgetc(out)) != EOF;) r.text += static_cast<char>(c);
  const int status = ::pclose(out);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A copy of the build's asset folder made of links to its files, but for
// the one file `damage` changes.
void linkAssets(const fs::path& from, const fs::path& to, const std::string& changed,
                const std::function<void(const fs::path&)>& damage) {
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path rel = fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(to / rel);
    } else if (rel == changed) {
      fs::copy_file(entry.path(), to / rel);
      damage(to / rel);
    } else {
      fs::create_symlink(entry.path(), to / rel);
    }
  }
}

void cutInHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }
void flipAByte(const fs::path& file) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
  f.put('\x5A');
}
void garble(const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a font at all"; }
void removeIt(const fs::path& file) { fs::remove(file); }

TEST(StartChecks, AMissingOrDamagedAssetStopsTheGameNamingTheFile) {
  const struct {
    const char* file;
    std::function<void(const fs::path&)> damage;
    const char* why;
  } cases[] = {
      {"sprites/index.json", removeIt, "is missing"},
      {"sprites/index.json", cutInHalf, "is damaged"},
      {"sprites/hud.png", removeIt, "is missing"},
      {"sprites/hud.png", cutInHalf, "is damaged"},
      {"sprites/glyphs.png", flipAByte, "is damaged"},
      {"fonts/index.json", removeIt, "is missing"},
      {"fonts/DejaVuSans-Bold.ttf", removeIt, "is missing"},
      {"fonts/DejaVuSans-Bold.ttf", garble, "is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.why);
    TempDir dir;
    const fs::path assets = fs::path(dir.path()) / "assets";
    linkAssets(hog::build::kAssetDir, assets, c.file, c.damage);
    const Said said = hog("--assets " + assets.string() + " --data-dir " + dir.file("data"), "wait 2\n");
    EXPECT_EQ(said.exitCode, 1) << said.text;
    EXPECT_NE(said.text.find((assets / c.file).string() + " " + c.why), std::string::npos) << said.text;
  }
}

TEST(StartChecks, TheWholeAssetFolderStarts) {
  TempDir dir;
  const Said said = hog("--data-dir " + dir.file("data"), "wait 2\n");
  EXPECT_EQ(said.exitCode, 0) << said.text;
}

// Level 1 played to the level map, where the game saves.
std::string toTheLevelMap() {
  TempDir dir;
  const Said first = hog("--data-dir " + dir.file("data"), "wait 2\nstate\n");
  const auto state = nlohmann::json::parse(first.text.substr(0, first.text.find('\n')), nullptr, false);
  std::string script = "wait 2\ntap 480 360\nwait 24\n";  // Play, then the start gate
  for (int i = 1; i <= 4; ++i)
    script += "tap-instance Code_L1_" + std::to_string(state["globals"]["random_number_" + std::to_string(i)].get<int>()) +
              "\nwait 1\n";
  return script + "wait 30\ntap 480 320\nwait 20\n";
}

// Progress that could not be saved: the exit status and the last words say so.
TEST(StartChecks, AGameWhoseSavesFailedEndsSayingSo) {
  hog::test::SmallDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  const std::string script = toTheLevelMap();
  disk.fill();
  const Said said = hog("--data-dir " + disk.path(), script);
  EXPECT_EQ(said.exitCode, 3) << said.text;
  EXPECT_NE(said.text.find("hog: progress was not saved: the disk is full\n"), std::string::npos) << said.text;
  disk.empty();
  const Said again = hog("--data-dir " + disk.path(), script);
  EXPECT_EQ(again.exitCode, 0) << again.text;
}

}  // namespace
