// A data folder of a test's own, and the save file in it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/sdl/Files.h"
#include "shell/SaveFile.h"
#include "tests/harness/Harness.h"

namespace hog::test {

class SaveFolder {
 public:
  SaveFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("hog-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++count_))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~SaveFolder() { std::filesystem::remove_all(path_); }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  std::string str() const { return path_.string(); }
  // A scenario that starts the game on this folder.
  ScenarioOptions scenario() const {
    ScenarioOptions options;
    options.dataDir = str();
    return options;
  }
  void writeRaw(const std::string& contents) const {
    std::ofstream(path_ / kSaveFile, std::ios::binary) << contents;
  }
  void writeSaveOf(const GlobalState& g) const {
    sdl::StorageFiles files("", str());
    ASSERT_TRUE(writeSave(files, g));
  }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

// The save in a data folder as the next start-up would read it; none without a file.
inline std::optional<GlobalState> savedIn(const std::string& dataDir) {
  if (!std::filesystem::exists(std::filesystem::path(dataDir) / kSaveFile)) return std::nullopt;
  sdl::StorageFiles files("", dataDir);
  GlobalState g;
  readSave(files, g);
  return g;
}

// The save a running game has written, once its storage put it on disk.
inline std::optional<GlobalState> savedIn(Scenario& s) {
  s.game().files().flush();
  return savedIn(s.dataDir());
}

}  // namespace hog::test
