// The storage's two files on bad files and bad disks: whatever stands in
// their place, however their lines end, however large they grew and however
// the disk refuses, nothing readable is lost, nothing waits for good and no
// failure goes untold.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "leaderboard/GameSync.h"
#include "runtime/sdl/Files.h"
#include "shell/SaveFile.h"
#include "tests/harness/Disks.h"
#include "tests/platform/TempDir.h"

namespace hog {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::TempDir;

constexpr const char* kSyncFile = "gameSync.ini";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A storage whose report lines are kept.
struct Storage {
  explicit Storage(const std::string& dir) : files("", dir) {
    files.reportTo([this](const std::string& line) { reports.push_back(line); });
  }
  bool told(const std::string& line) const { return std::find(reports.begin(), reports.end(), line) != reports.end(); }
  sdl::StorageFiles files;
  std::vector<std::string> reports;
};

// Runs `read` on a thread of its own; a read still waiting after 10 seconds
// is let go by opening the pipe's other end, and fails the test.
void readWithoutWaiting(const std::string& pipe, const std::function<void()>& read) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
  ADD_FAILURE() << "the read waited on " << pipe;
  const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  done.wait();
  if (fd >= 0) close(fd);
}

TEST(StorageFaults, WhatIsNoRegularFileIsNeverWaitedOnNorReplaced) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::function<bool(const std::string& path)> still;
    const char* why;
  } kinds[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       [](const std::string& p) { return fs::is_fifo(p); }, "is a named pipe"},
      {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
       [](const std::string& p) { return fs::is_directory(p + "/inside"); }, "is a folder"},
  };
  for (const auto& kind : kinds) {
    for (const std::string name : {kSaveFile, kSyncFile}) {
      SCOPED_TRACE(std::string(kind.what) + " as " + name);
      TempDir dir;
      kind.make(dir.file(name));
      Storage storage(dir.path());
      GlobalState g;
      g.run.level = 9;
      std::int64_t uid = -1;
      readWithoutWaiting(dir.file(name), [&] {
        readSave(storage.files, g);
        uid = gamesync::readUid(storage.files, kSyncFile, 1);
      });
      EXPECT_EQ(g.run.level, 1) << "read as an empty save";
      EXPECT_EQ(uid, 0);
      EXPECT_TRUE(storage.told(name + " " + kind.why + ": not read, and left as it is"))
          << (storage.reports.empty() ? "nothing told" : storage.reports[0]);

      g.run.level = 12;
      ASSERT_TRUE(writeSave(storage.files, g));
      gamesync::writeUid(storage.files, kSyncFile, 123);
      EXPECT_FALSE(storage.files.flush());
      EXPECT_EQ(storage.files.saveProblem(), name + " " + kind.why);
      EXPECT_TRUE(kind.still(dir.file(name))) << "replaced";
      // The other file of the two is saved all the same.
      const std::string other = name == kSaveFile ? kSyncFile : kSaveFile;
      EXPECT_TRUE(fs::is_regular_file(dir.file(other)));
    }
  }
}

struct LineEnds {
  const char* what;
  std::string settings;  // settings.ini's text
  int level;             // what it reads
  std::int64_t score;
  bool whole;            // read whole: nothing kept aside
};

class StorageLineEnds : public testing::TestWithParam<LineEnds> {};

// Every key that can be read is read; a file that could not be read whole is
// kept beside it before the first save over it, byte for byte.
TEST_P(StorageLineEnds, EveryReadableKeyIsReadAndTheRestKeptAside) {
  const LineEnds& c = GetParam();
  TempDir dir;
  dir.write(kSaveFile, c.settings);
  {
    Storage storage(dir.path());
    GlobalState g;
    readSave(storage.files, g);
    EXPECT_EQ(g.run.level, c.level);
    EXPECT_EQ(g.run.score, c.score);
    EXPECT_EQ(dir.read(kSaveFile), c.settings) << "reading changed the file";
    ASSERT_TRUE(writeSave(storage.files, g));
    ASSERT_TRUE(storage.files.flush());
    const auto keptAside = [](const std::string& line) {
      return line.starts_with("settings.ini could not be read whole: it is kept as settings.ini.unreadable-") &&
             line.ends_with(" before it is saved over");
    };
    EXPECT_EQ(std::count_if(storage.reports.begin(), storage.reports.end(), keptAside), c.whole ? 0 : 1);
  }
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("settings.ini.unreadable-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), c.whole ? 0u : 1u);
  if (!c.whole) {
    EXPECT_EQ(readAll(aside[0]), c.settings);
  }
  // The save over it reads back whole, with what was read.
  GlobalState again;
  sdl::StorageFiles files("", dir.path());
  readSave(files, again);
  EXPECT_EQ(again.run.level, c.level);
  EXPECT_EQ(again.run.score, c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Storage, StorageLineEnds,
    testing::Values(
        LineEnds{"line feeds", "[Options]\nlevel=37\nscore=98760\n", 37, 98760, true},
        LineEnds{"carriage returns alone", "[Options]\rlevel=37\rscore=98760\r", 37, 98760, true},
        LineEnds{"both", "[Options]\r\nlevel=37\r\nscore=98760\r\n", 37, 98760, true},
        LineEnds{"all three mixed", "[Options]\r\nlevel=37\rscore=98760\n", 37, 98760, true},
        LineEnds{"a stray NUL in another line", "[Options]\nlevel=37\nx\0y\nscore=98760\n"s, 37,
                 98760, false},
        LineEnds{"a NUL at the end of a value", "[Options]\rlevel=37\0\rscore=98760\r"s, 1, 98760,
                 false},
        LineEnds{"a NUL where a line ends", "[Options]\nlevel=37\0score=98760\n"s, 1, 0, false},
        LineEnds{"cut in its last line", "[Options]\rlevel=37\rscore=987", 37, 0, false},
        LineEnds{"binary bytes before the keys", "\x89PNG\r\n\x1a\n[Options]\nlevel=37\nscore=98760\n", 37, 98760,
                 false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The player id reads through the same line ends.
TEST(StorageFaults, ThePlayerIdReadsWhateverTheLineEnds) {
  for (const std::string& text : {std::string("[players]\ruid=123456\r"), std::string("[players]\r\nuid=123456\r\n"),
                                 "[players]\rx=\0\ruid=123456\r"s}) {
    SCOPED_TRACE(text);
    TempDir dir;
    dir.write(kSyncFile, text);
    sdl::StorageFiles files("", dir.path());
    EXPECT_EQ(gamesync::readUid(files, kSyncFile, 1), 123456);
  }
}

// A full disk, a read-only one, a folder in the save's place: the save fails
// and says why, the file before it stays whole, and the next save after the
// fault is gone works and clears it.
TEST(StorageFaults, ASaveTheDiskRefusesSaysWhyAndTheNextOneWorks) {
  const struct {
    const char* what;
    std::function<bool(const test::SmallDisk&)> block, unblock;
    const char* why;
    bool kept;  // the previous save stays in place
  } cases[] = {
      {"full", [](const test::SmallDisk& d) { return d.fill(), true; },
       [](const test::SmallDisk& d) { return d.empty(), true; }, "the disk is full", true},
      {"read-only", [](const test::SmallDisk& d) { return d.readOnly(true); },
       [](const test::SmallDisk& d) { return d.readOnly(false); }, "the storage folder is on a read-only disk", true},
      {"a folder in the file's place",
       [](const test::SmallDisk& d) {
         fs::remove(d.file(kSaveFile));
         return fs::create_directories(d.file(kSaveFile) + "/kept");
       },
       [](const test::SmallDisk& d) { return fs::remove_all(d.file(kSaveFile)) > 0; }, "settings.ini is a folder",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::SmallDisk disk;
    if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
    sdl::StorageFiles files("", disk.path());
    GlobalState g;
    g.run.level = 3;
    ASSERT_TRUE(writeSave(files, g));
    ASSERT_TRUE(files.flush());
    const std::string before = readAll(disk.file(kSaveFile));
    ASSERT_TRUE(c.block(disk));
    g.run.level = 4;
    writeSave(files, g);
    EXPECT_FALSE(files.flush());
    EXPECT_EQ(files.saveProblem(), c.why);
    if (c.kept) {
      EXPECT_EQ(readAll(disk.file(kSaveFile)), before);
    }
    for (const auto& entry : fs::directory_iterator(disk.path()))
      EXPECT_TRUE(entry.path().filename() == kSaveFile || entry.path().filename() == "filler") << entry.path();
    ASSERT_TRUE(c.unblock(disk));
    g.run.level = 5;
    writeSave(files, g);
    EXPECT_TRUE(files.flush());
    EXPECT_EQ(files.saveProblem(), "");
    GlobalState read;
    sdl::StorageFiles fresh("", disk.path());
    readSave(fresh, read);
    EXPECT_EQ(read.run.level, 5);
  }
}

// Keys the game does not use, however many: the game's own are read, the
// first kUnknownKeysBound bytes of the others are kept, the rest go at the
// next save, with a line in the log.
TEST(StorageFaults, AHugeFileOfUnknownKeysShrinksToItsBound) {
  for (const std::size_t megabytes : {1, 5, 20, 50}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    TempDir dir;
    std::string text = "[Options]\n";
    for (int i = 0; text.size() < megabytes << 20; ++i)
      text += "unknown_" + std::to_string(i) + " = " + std::string(40, 'a' + i % 26) + "\n";
    text += "level = 37\nscore = 98760\n[Elsewhere]\nmore = 1\n";
    dir.write(kSaveFile, text);
    Storage storage(dir.path());
    GlobalState g;
    readSave(storage.files, g);
    EXPECT_EQ(g.run.level, 37);
    EXPECT_EQ(g.run.score, 98760);
    ASSERT_EQ(storage.reports.size(), 1u);
    EXPECT_NE(storage.reports[0].find("settings.ini: "), std::string::npos) << storage.reports[0];
    EXPECT_NE(storage.reports[0].find(" bytes of keys the game does not use dropped"), std::string::npos);
    ASSERT_TRUE(writeSave(storage.files, g));
    ASSERT_TRUE(storage.files.flush());
    const std::string saved = dir.read(kSaveFile);
    EXPECT_LT(saved.size(), sdl::kUnknownKeysBound + 4096);
    EXPECT_NE(saved.find("unknown_0 = "), std::string::npos) << "the first unknown keys are kept";
    EXPECT_EQ(saved.find("more = 1"), std::string::npos) << "the last unknown key went";
    GlobalState read;
    sdl::StorageFiles fresh("", dir.path());
    readSave(fresh, read);
    EXPECT_EQ(read.run.level, 37);
    EXPECT_EQ(read.run.score, 98760);
  }
}

// Unknown keys within the bound stay as they were through any number of saves.
TEST(StorageFaults, UnknownKeysWithinTheBoundStay) {
  TempDir dir;
  dir.write(kSaveFile, "[Options]\nlevel = 2\nnote = kept\n[Mine]\nx = 1\n");
  for (int i = 0; i < 3; ++i) {
    sdl::StorageFiles files("", dir.path());
    GlobalState g;
    readSave(files, g);
    ASSERT_TRUE(writeSave(files, g));
    ASSERT_TRUE(files.flush());
  }
  const std::string saved = dir.read(kSaveFile);
  EXPECT_NE(saved.find("note = kept\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Mine]\nx = 1\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace hog
