// The save file on disk, through the platform's real INI files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "runtime/sdl/Files.h"
#include "shell/SaveFile.h"

namespace hog {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hog-save-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
  }
  void TearDown() override {
    files_->flush();
    fs::remove_all(dir_);
  }

  std::string fileText() const {
    files_->flush();
    std::ifstream in(dir_ / kSaveFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  std::unique_ptr<sdl::StorageFiles> files_;
};

// Every saved field with a value unlike its default and unlike the others.
GlobalState everyFieldSet() {
  GlobalState g;
  g.muted = 0;
  g.credits = kMaxScore;
  g.current = "Level_Map";
  g.uname = "Zoë = \"#1\"; ";
  g.level = 101;
  g.hog1 = 17;
  g.score = 9414300;  // a run continued after a failed level
  g.multiplier = 437;
  for (int i = 1; i <= 40; ++i) g.random_number[i] = (i * 7) % 40 + 1;
  for (int k = 1; k <= 10; ++k) g.random_level[k] = (k * 3) % 10 + 1;
  return g;
}

std::vector<std::string> keysInFileOrder(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, line.find_last_not_of(' ', eq - 1) + 1));
  }
  return keys;
}

TEST_F(SaveFileTest, EveryKeyReadsBackAsWritten) {
  const GlobalState saved = everyFieldSet();
  ASSERT_TRUE(writeSave(*files_, saved));

  GlobalState read;
  readSave(*files_, read);
  EXPECT_EQ(read.muted, saved.muted);
  EXPECT_EQ(read.credits, saved.credits);
  EXPECT_EQ(read.current, saved.current);
  EXPECT_EQ(read.uname, saved.uname);
  EXPECT_EQ(read.level, saved.level);
  EXPECT_EQ(read.hog1, saved.hog1);
  EXPECT_EQ(read.score, saved.score);
  EXPECT_EQ(read.multiplier, saved.multiplier);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(read.random_number[i], saved.random_number[i]) << "random_number_" << i;
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(read.random_level[k], saved.random_level[k]) << "random_level_" << k;
}

TEST_F(SaveFileTest, HoldsTheFiftyEightKeysInOrderInOneSection) {
  ASSERT_TRUE(writeSave(*files_, everyFieldSet()));
  const std::string text = fileText();

  std::vector<std::string> expected = {"muted", "credits", "current", "playername", "level", "hog1", "score",
                                       "multiplier"};
  for (int i = 1; i <= 40; ++i) expected.push_back("random_number_" + std::to_string(i));
  for (int k = 1; k <= 10; ++k) expected.push_back("random_level_" + std::to_string(k));
  EXPECT_EQ(keysInFileOrder(text), expected);
  EXPECT_EQ(text.find('['), text.find("[Options]"));
  EXPECT_EQ(text.find('[', 1), std::string::npos) << text;
  EXPECT_NE(text.find("score = 9414300"), std::string::npos) << "numbers are whole numbers:\n" << text;
  EXPECT_NE(text.find("credits = 9007199254740991"), std::string::npos) << "the highest score whole:\n" << text;
}

TEST_F(SaveFileTest, ANameReadsBackExactly) {
  const std::string names[] = {"Ann",       "A=B",      "  two blanks  ", "say \"hi\"", "semi;colon", "#hash",
                               "back\\slash", "Zoë 北",  "tab\there",      "[Options]",  "line\nbreak", "Enter Name"};
  for (const std::string& name : names) {
    GlobalState g;
    g.uname = name;
    ASSERT_TRUE(writeSave(*files_, g));
    GlobalState read;
    readSave(*files_, read);
    EXPECT_EQ(read.uname, name);
    EXPECT_EQ(read.level, 1) << "the keys after the name survive " << name;
  }
}

TEST_F(SaveFileTest, ReadingWithoutAFileGivesDefaultsAndCreatesNone) {
  GlobalState read = everyFieldSet();
  readSave(*files_, read);
  const GlobalState fresh;
  EXPECT_EQ(read.muted, 1);
  EXPECT_EQ(read.uname, "Enter Name");
  EXPECT_EQ(read.current, "Main_Screen");
  EXPECT_EQ(read.level, 1);
  EXPECT_EQ(read.multiplier, 1);
  EXPECT_EQ(read.score, 0);
  EXPECT_EQ(read.random_number, fresh.random_number);
  EXPECT_EQ(read.random_level, fresh.random_level);
  EXPECT_FALSE(fs::exists(dir_ / kSaveFile));
}

// The save is written in the background; the storage's flush tells of a failure.
TEST_F(SaveFileTest, AFailedWriteIsReportedAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> block;
  };
  const Case cases[] = {
      {"the storage folder is gone", [](const fs::path& dir) { fs::remove_all(dir); }},
      // The new file cannot be renamed over a folder.
      {"a folder stands where the file goes", [](const fs::path& dir) { fs::create_directories(dir / kSaveFile / "keep"); }},
      {"the storage folder is a file", [](const fs::path& dir) {
         fs::remove_all(dir);
         std::ofstream(dir.string()) << "not a folder";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
    c.block(dir_);
    writeSave(*files_, everyFieldSet());
    EXPECT_FALSE(files_->flush());
    if (!fs::is_directory(dir_)) continue;
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename(), kSaveFile) << "left behind: " << entry.path();
  }
}

// A program killed while it writes the save leaves a whole save: the old one
// or the new one, never a mix or a broken file.
TEST_F(SaveFileTest, AKillDuringWritingLeavesOneWholeSave) {
  // Two saves that differ in every key; the child alternates between them.
  GlobalState a = everyFieldSet(), b;
  b.muted = 1;
  b.credits = 5;
  b.current = "Main_Screen";
  b.uname = "Bo";
  b.level = 3;
  b.hog1 = 2;
  b.score = 900;
  b.multiplier = 4;
  for (int i = 1; i <= 40; ++i) b.random_number[i] = 41 - i;
  for (int k = 1; k <= 10; ++k) b.random_level[k] = 11 - k;
  ASSERT_TRUE(writeSave(*files_, a));
  ASSERT_TRUE(files_->flush());

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pauseUs(0, 20000);
  for (int kill = 0; kill < 50; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sdl::StorageFiles files("", dir_.string());
      for (long n = 0; n < 1000000; ++n) writeSave(files, n % 2 ? a : b);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    GlobalState read;
    readSave(*files_, read);
    const GlobalState& expected = read.uname == a.uname ? a : b;
    ASSERT_TRUE(read.uname == a.uname || read.uname == b.uname) << "kill " << kill << ": " << read.uname;
    ASSERT_EQ(read.muted, expected.muted) << "kill " << kill;
    ASSERT_EQ(read.credits, expected.credits) << "kill " << kill;
    ASSERT_EQ(read.current, expected.current) << "kill " << kill;
    ASSERT_EQ(read.level, expected.level) << "kill " << kill;
    ASSERT_EQ(read.hog1, expected.hog1) << "kill " << kill;
    ASSERT_EQ(read.score, expected.score) << "kill " << kill;
    ASSERT_EQ(read.multiplier, expected.multiplier) << "kill " << kill;
    ASSERT_EQ(read.random_number, expected.random_number) << "kill " << kill;
    ASSERT_EQ(read.random_level, expected.random_level) << "kill " << kill;
  }
  // The next start clears the temporary files the kills left half-written.
  files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), kSaveFile) << "left behind: " << entry.path();
}

}  // namespace
}  // namespace hog
