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

// Gives each test a storage folder of its own, named after the process and the test, so test
// programs running side by side do not touch each other's files.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hog-save-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same number may have left its folder behind; a stale save in it
    // would be read as if this test had written it.
    fs::remove_all(dir_);
    files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
  }
  void TearDown() override {
    // Saves are written in the background, so the last one has to finish before its folder is
    // removed.
    files_->flush();
    fs::remove_all(dir_);
  }

  std::string fileText() const {
    // Without the flush the text could be read before the background write has put the file in
    // place.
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
  g.options.muted = SoundSetting::Silent;
  g.board.credits = rules::kMaxScore;
  g.options.current = "Level_Map";
  // A name with characters that mean something in an INI file: an equals sign, quotes, a hash, a
  // semicolon and a trailing blank, plus a letter outside ASCII.
  g.board.uname = "Zoë = \"#1\"; ";
  g.run.level = 101;
  g.run.hog1 = 17;
  g.run.score = 9414300;  // a run continued after a failed level
  g.run.multiplier = 437;
  // 7 and 40 share no factor, so this deals each number from 1 to 40 once: i = 1 gives 8, i = 2
  // gives 15, i = 40 gives 1.
  for (int i = 1; i <= 40; ++i) g.run.random_number[i] = (i * 7) % 40 + 1;
  // The same for 1 to 10, with 3 as the step: k = 1 gives 4, k = 10 gives 1.
  for (int k = 1; k <= 10; ++k) g.run.random_level[k] = (k * 3) % 10 + 1;
  return g;
}

std::vector<std::string> keysInFileOrder(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    // Takes what stands before the first equals sign and trims the blanks after it: in "score = 9"
    // the sign is at index 6, the last non-blank before it at 4, so five characters remain. Lines
    // without a sign, such as the section's, give no key, and a sign inside a value does no harm.
    if (eq != std::string::npos) keys.push_back(line.substr(0, line.find_last_not_of(' ', eq - 1) + 1));
  }
  return keys;
}

TEST_F(SaveFileTest, EveryKeyReadsBackAsWritten) {
  const GlobalState saved = everyFieldSet();
  ASSERT_TRUE(writeSave(*files_, saved));

  // Starts from the defaults, which differ from what was saved, so a key that was not written or
  // not read shows up as a difference.
  GlobalState read;
  readSave(*files_, read);
  EXPECT_EQ(read.options.muted, saved.options.muted);
  EXPECT_EQ(read.board.credits, saved.board.credits);
  EXPECT_EQ(read.options.current, saved.options.current);
  EXPECT_EQ(read.board.uname, saved.board.uname);
  EXPECT_EQ(read.run.level, saved.run.level);
  EXPECT_EQ(read.run.hog1, saved.run.hog1);
  EXPECT_EQ(read.run.score, saved.run.score);
  EXPECT_EQ(read.run.multiplier, saved.run.multiplier);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(read.run.random_number[i], saved.run.random_number[i]) << "random_number_" << i;
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(read.run.random_level[k], saved.run.random_level[k]) << "random_level_" << k;
}

TEST_F(SaveFileTest, HoldsTheFiftyEightKeysInOrderInOneSection) {
  ASSERT_TRUE(writeSave(*files_, everyFieldSet()));
  const std::string text = fileText();

  std::vector<std::string> expected = {"muted", "credits", "current", "playername", "level", "hog1", "score",
                                       "multiplier"};
  // The order is part of the file's form: 8 single keys, then 40 object numbers, then 10 room
  // numbers, 58 in all.
  for (int i = 1; i <= 40; ++i) expected.push_back("random_number_" + std::to_string(i));
  for (int k = 1; k <= 10; ++k) expected.push_back("random_level_" + std::to_string(k));
  EXPECT_EQ(keysInFileOrder(text), expected);
  EXPECT_EQ(text.find('['), text.find("[Options]"));
  // Searching from index 1 also means that the section's bracket has to be the very first
  // character of the file.
  EXPECT_EQ(text.find('[', 1), std::string::npos) << text;
  // A number printed with six significant digits would come out as 9.4143e+06 and fail here.
  EXPECT_NE(text.find("score = 9414300"), std::string::npos) << "numbers are whole numbers:\n" << text;
  // This is 2^53 - 1, the top of the range in which a double holds each whole number exactly, so
  // printing or storing it with fewer digits would change it.
  EXPECT_NE(text.find("credits = 9007199254740991"), std::string::npos) << "the highest score whole:\n" << text;
}

TEST_F(SaveFileTest, ANameReadsBackExactly) {
  // Each name could upset an INI file in its own way: blanks at the ends that a reader might trim,
  // quotes, comment signs, a backslash, a tab, a section header or a line break. The last one is
  // the default name, which must also survive being saved.
  const std::string names[] = {"Ann",       "A=B",      "  two blanks  ", "say \"hi\"", "semi;colon", "#hash",
                               "back\\slash", "Zoë 北",  "tab\there",      "[Options]",  "line\nbreak", "Enter Name"};
  for (const std::string& name : names) {
    GlobalState g;
    g.board.uname = name;
    ASSERT_TRUE(writeSave(*files_, g));
    GlobalState read;
    readSave(*files_, read);
    EXPECT_EQ(read.board.uname, name);
    // level comes right after the name in the file. A name that broke its line or opened a new
    // section would lose it.
    EXPECT_EQ(read.run.level, 1) << "the keys after the name survive " << name;
  }
}

TEST_F(SaveFileTest, ReadingWithoutAFileGivesDefaultsAndCreatesNone) {
  // Begins with values unlike the defaults, so readSave has to put each default in itself; leaving
  // fields alone would not pass.
  GlobalState read = everyFieldSet();
  readSave(*files_, read);
  const GlobalState fresh;
  EXPECT_EQ(read.options.muted, SoundSetting::On);
  EXPECT_EQ(read.board.uname, "Enter Name");
  EXPECT_EQ(read.options.current, "Main_Screen");
  EXPECT_EQ(read.run.level, 1);
  EXPECT_EQ(read.run.multiplier, 1);
  EXPECT_EQ(read.run.score, 0);
  EXPECT_EQ(read.run.random_number, fresh.run.random_number);
  EXPECT_EQ(read.run.random_level, fresh.run.random_level);
  // Opening the storage and reading must not leave an empty save behind.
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
    // Clears what the last case did to the path, which may by now be a plain file, and then opens
    // the storage anew before the next obstacle is set up.
    fs::remove_all(dir_);
    files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
    c.block(dir_);
    // The result is not checked: the write happens later, so only the flush below can tell that it
    // failed.
    writeSave(*files_, everyFieldSet());
    EXPECT_FALSE(files_->flush());
    // Where the folder is gone or is a plain file there is nothing to list, and directory_iterator
    // would throw.
    if (!fs::is_directory(dir_)) continue;
    // No temporary file may remain. In the case of the folder standing in the file's place, that
    // folder itself bears the save's name and is allowed.
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename(), kSaveFile) << "left behind: " << entry.path();
  }
}

// The storage folder's INI files written at once, on the caller's thread.
class OneThreadFiles : public Files {
 public:
  explicit OneThreadFiles(std::string dir) : dir_(std::move(dir)) {}
  std::string assetDir() const override { return ""; }
  std::string storageDir() const override { return dir_; }
  bool assetExists(const std::string&) const override { return false; }
  // Only a regular file counts, so a folder of the same name is not taken for a save.
  bool storageExists(const std::string& name) const override { return fs::is_regular_file(fs::path(dir_) / name); }
  bool storageDelete(const std::string& name) override { return fs::remove(fs::path(dir_) / name); }
  // A new document for each call, which keeps nothing between calls, so a reader sees what is on
  // the disk at that moment.
  std::unique_ptr<IniFile> openIni(const std::string& name) override {
    return std::make_unique<sdl::IniDocument>((fs::path(dir_) / name).string());
  }

 private:
  std::string dir_;
};

// A program killed while it writes the save leaves a whole save: the old one
// or the new one, never a mix or a broken file.
TEST_F(SaveFileTest, AKillDuringWritingLeavesOneWholeSave) {
  // Two saves that differ in every key; the child alternates between them.
  GlobalState a = everyFieldSet(), b;
  b.options.muted = SoundSetting::On;
  b.board.credits = 5;
  b.options.current = "Main_Screen";
  b.board.uname = "Bo";
  b.run.level = 3;
  b.run.hog1 = 2;
  b.run.score = 900;
  b.run.multiplier = 4;
  // The same numbers as in a, but counting down from 40 to 1. Both are valid orders, so a mixture
  // could not be told by its range, only by comparing with the expected save.
  for (int i = 1; i <= 40; ++i) b.run.random_number[i] = 41 - i;
  for (int k = 1; k <= 10; ++k) b.run.random_level[k] = 11 - k;
  ASSERT_TRUE(writeSave(*files_, a));
  // The first save must be on the disk before the first child starts, so that a child killed
  // before it has written anything still leaves a whole save to read.
  ASSERT_TRUE(files_->flush());

  // A fixed seed gives the same series of pauses in each run, from 0 to 20 milliseconds, to spread
  // the kills over different moments of a write.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pauseUs(0, 20000);
  bool sawB = false;  // some child got to write
  for (int kill = 0; kill < 50; ++kill) {
    const pid_t child = fork();
    // This must stop the test: fork returns -1 on failure, and kill with -1 would signal every
    // process this user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writes of a StorageFiles, made at once on this thread: a child of
      // a program with threads must start none (ThreadSanitizer ends one that does).
      OneThreadFiles files(dir_.string());
      // Begins with b, since n = 0 is even, so even a single finished write can be told from the a
      // saved beforehand. The count is just an upper bound; the kill is meant to come long before
      // it.
      for (long n = 0; n < 1000000; ++n) writeSave(files, n % 2 ? a : b);
      // Leaves without running destructors or exit handlers, which in the child would act on
      // copies of the parent's test state and storage.
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing is writing while the save is read, and no
    // dead child is left for the system to keep.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    GlobalState read;
    OneThreadFiles disk(dir_.string());  // reads the disk (a storage keeps what it last read)
    readSave(disk, read);
    // The name tells which save this should be, and each other field must then agree with it. One
    // field from the other save would be a mixture.
    const GlobalState& expected = read.board.uname == a.board.uname ? a : b;
    // Compares addresses, not contents. Once a child's save has been seen, the flag stays set.
    sawB = sawB || &expected == &b;
    // A name that is neither of the two would have picked b above, so it is checked before the
    // other fields to give the clearer message.
    ASSERT_TRUE(read.board.uname == a.board.uname || read.board.uname == b.board.uname) << "kill " << kill << ": " << read.board.uname;
    ASSERT_EQ(read.options.muted, expected.options.muted) << "kill " << kill;
    ASSERT_EQ(read.board.credits, expected.board.credits) << "kill " << kill;
    ASSERT_EQ(read.options.current, expected.options.current) << "kill " << kill;
    ASSERT_EQ(read.run.level, expected.run.level) << "kill " << kill;
    ASSERT_EQ(read.run.hog1, expected.run.hog1) << "kill " << kill;
    ASSERT_EQ(read.run.score, expected.run.score) << "kill " << kill;
    ASSERT_EQ(read.run.multiplier, expected.run.multiplier) << "kill " << kill;
    ASSERT_EQ(read.run.random_number, expected.run.random_number) << "kill " << kill;
    ASSERT_EQ(read.run.random_level, expected.run.random_level) << "kill " << kill;
  }
  // The first save alone would satisfy all the checks in the loop, even if every child died before
  // writing.
  EXPECT_TRUE(sawB) << "no child got to write a save before it was killed: nothing was tested";
  // The next start clears the temporary files the kills left half-written.
  files_ = std::make_unique<sdl::StorageFiles>("", dir_.string());
  // After the new storage has been opened, the save must be the only file in the folder.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), kSaveFile) << "left behind: " << entry.path();
}

}  // namespace
}  // namespace hog
