// The INI files of the storage folder: reading damaged files, numbers,
// duplicates, texts that need escaping, and the atomic, fail-safe write.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/sdl/Files.h"
#include "tests/platform/TempDir.h"

namespace hog::sdl {
namespace {

using test::TempDir;

// One damaged file and what the two keys must read from it. A default in level or name means that
// key's line was lost, so contents and expected values have to be changed together.
struct DamagedFile {
  const char* what;
  std::optional<std::string> contents;  // nullopt: no file at all
  double level;                         // what "level" reads (default 7)
  std::string name;                     // what "name" reads (default "none")
};

class IniFileDamaged : public testing::TestWithParam<DamagedFile> {};

// Runs once for each entry of the list below. The defaults 7 and "none" appear in no stored file,
// so a default can't be mistaken for a value that was read.
TEST_P(IniFileDamaged, ReadsWhatSurvivedAndDefaultsTheRest) {
  TempDir dir;
  // An empty optional writes nothing, while an optional holding "" writes a file of no bytes; that
  // keeps "missing" and "empty" apart.
  if (GetParam().contents) dir.write("settings.ini", *GetParam().contents);
  IniDocument ini(dir.file("settings.ini"));
  EXPECT_EQ(ini.readNumber("Options", "level", 7), GetParam().level);
  EXPECT_EQ(ini.readText("Options", "name", "none"), GetParam().name);
  // Closing with no change made succeeds even where there is no file, and the checks after it rely
  // on nothing having been written.
  EXPECT_TRUE(ini.close());
  // Reading alone never rewrites (or creates) the file.
  EXPECT_EQ(std::filesystem::exists(dir.file("settings.ini")), GetParam().contents.has_value());
  if (GetParam().contents) {
    EXPECT_EQ(dir.read("settings.ini"), *GetParam().contents);
  }
}

// Damage costs a line, not the file. "name=An" without its line end may be half a value, so it
// reads "none" while level still reads 12; a NUL after "level=12" drops that line alone, giving 7
// and "Ann". Texts holding a NUL need their length spelled out (16 and 29 bytes), since a string
// built from a bare literal stops at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, IniFileDamaged,
    testing::Values(DamagedFile{"missing", std::nullopt, 7, "none"},
                    DamagedFile{"empty", "", 7, "none"},
                    DamagedFile{"whole", "[Options]\nlevel=12\nname=Ann\n", 12, "Ann"},
                    DamagedFile{"cut in its last line", "[Options]\nlevel=12\nname=An", 12, "none"},
                    DamagedFile{"cut in the header", "[Opti", 7, "none"},
                    DamagedFile{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 7, "none"},
                    DamagedFile{"text with a stray NUL", std::string("[Options]\nlevel=12\0\nname=Ann\n", 29), 7,
                                "Ann"},
                    DamagedFile{"duplicate keys: the first counts", "[Options]\nlevel=3\nlevel=9\nname=A\nname=B\n",
                                3, "A"},
                    DamagedFile{"windows line ends", "[Options]\r\nlevel=12\r\nname=Ann\r\n", 12, "Ann"},
                    DamagedFile{"a section line without its bracket", "[Options]\nlevel=12\n [Opti\nname=Ann\n", 12,
                                "Ann"}),
    [](const auto& info) {
      std::string name = info.param.what;
      // GoogleTest takes only letters, digits and underscores in these names, and they must be
      // unique: two descriptions that differ only in punctuation would clash. The cast matters
      // because isalnum is undefined for negative char values.
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A file the game rewrites keeps what it cannot read out of the way: saved
// twice, it reads and stays the same (a broken section line once made every
// save add a line).
TEST(IniFile, ADamagedFileRewrittenStaysTheSame) {
  // The broken section line comes plain, behind a byte order mark and between bare carriage
  // returns; the last text has the mark on its second line and "=x" after the bracket.
  for (const char* damaged : {"[Options]\nlevel=1\n[Opti\nname=Ann\n", "\xEF\xBB\xBF[Opti\nname=Ann\n[Options]\nlevel=1\n",
                              "[Options]\rlevel=1\r[Opti\rname=Ann\r\n", "\n\xEF\xBB\xBF[Options]=x\nlevel=1\n"}) {
    TempDir dir;
    dir.write("settings.ini", damaged);
    std::string saved[2];
    // Each pass opens a new document, so the second one parses what the first one saved. Both
    // write the same 13, and any difference must come from how the rest of the text was read and
    // put back.
    for (std::string& text : saved) {
      IniDocument ini(dir.file("settings.ini"));
      ini.writeNumber("Options", "level", 13);
      EXPECT_TRUE(ini.close());
      text = dir.read("settings.ini");
    }
    EXPECT_EQ(saved[0], saved[1]) << damaged;
    // The line end in the searched text keeps a proper "[Options]" header from matching.
    EXPECT_EQ(saved[1].find("Opti\n"), std::string::npos) << saved[1];
    EXPECT_EQ(IniDocument(dir.file("settings.ini")).readNumber("Options", "level", 0), 13);
  }
}

struct NumberCase {
  std::string stored;
  double read;  // the default is -1
};

// All cases share one file as k0 to k15, so a malformed value must not disturb its neighbours
// either. The whole value has to be a finite decimal number, blanks around it aside: "12abc" gives
// the default, not 12, and "1e3" gives 1000.
TEST(IniFile, ReadsOnlyWellFormedNumbers) {
  const NumberCase cases[] = {
      {"12", 12},      {"-4", -4},       {" 3.5 ", 3.5},  {"+2", 2},        {"0.25", 0.25}, {"1e3", 1000},
      {"12abc", -1},   {"abc", -1},      {"", -1},        {"nan", -1},      {"inf", -1},    {"-inf", -1},
      {"0x10", -1},    {"1.2.3", -1},    {"1 2", -1},     {"\"5\"", -1},
  };
  TempDir dir;
  std::string contents = "[Options]\n";
  for (size_t i = 0; i < std::size(cases); ++i) contents += "k" + std::to_string(i) + "=" + cases[i].stored + "\n";
  dir.write("n.ini", contents);
  IniDocument ini(dir.file("n.ini"));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.readNumber("Options", "k" + std::to_string(i), -1), cases[i].read) << "stored: " << cases[i].stored;
}

TEST(IniFile, NumbersRoundTripWholeNumbersWithoutDecimals) {
  TempDir dir;
  {
    IniDocument ini(dir.file("n.ini"));
    ini.writeNumber("Options", "level", 42);
    ini.writeNumber("Options", "score", -1250);
    ini.writeNumber("Options", "ratio", 0.1);
    // Close to 2^53 and sixteen digits long, so a number format with fewer digits would bring back
    // another value.
    ini.writeNumber("Options", "id", 9007199254740991.0 / 7 * 7);
    ASSERT_TRUE(ini.close());
  }
  const std::string text = dir.read("n.ini");
  EXPECT_NE(text.find("level = 42\n"), std::string::npos) << text;
  EXPECT_NE(text.find("score = -1250\n"), std::string::npos) << text;
  IniDocument ini(dir.file("n.ini"));
  // Compared exactly, not nearly: the stored text of 0.1 must parse to the very same double.
  EXPECT_EQ(ini.readNumber("Options", "ratio", 0), 0.1);
  EXPECT_EQ(ini.readNumber("Options", "id", 0), 9007199254740991.0 / 7 * 7);
}

TEST(IniFile, AnyTextRoundTripsExactly) {
  // Each text would break a naive "key = value" line in its own way or is a plain control: a line
  // feed ends the line, outer blanks get trimmed, and a backslash followed by n must not come back
  // as a line feed.
  const std::string texts[] = {
      "Ann",          "two words",      "a=b",           "semi;colon",    "#hash",       "; comment",
      "say \"hi\"",   "back\\slash",    "\\n literally", " leading",      "trailing ",   "   ",
      "new\nline",    "cr\rlf\n",       "tab\there",     "Zoë Ünal",      "名前",        "\"quoted\"",
      "\"",           "",               "[Section]",     "<<<END",        std::string("nul\0byte", 8),
      "\x01\x7f\xff",
  };
  TempDir dir;
  {
    IniDocument ini(dir.file("t.ini"));
    for (size_t i = 0; i < std::size(texts); ++i) ini.writeText("players", "k" + std::to_string(i), texts[i]);
    // Written after the awkward texts, so it is lost or changed if one of them runs on into the
    // following lines.
    ini.writeText("players", "last", "end");
    ASSERT_TRUE(ini.close());
  }
  IniDocument ini(dir.file("t.ini"));
  // The default "?" is none of the texts, so a lost key fails even where the stored text is empty.
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(ini.readText("players", "k" + std::to_string(i), "?"), texts[i]) << "text " << i;
  // Nothing spilled into other keys or sections.
  EXPECT_EQ(ini.readText("players", "last", "?"), "end");
  EXPECT_FALSE(ini.keyExists("Section", "k0"));
}

TEST(IniFile, PlainTextsAreStoredPlainlyInTheOrderWritten) {
  TempDir dir;
  IniDocument ini(dir.file("o.ini"));
  ini.writeText("Options", "zeta", "Ann Lee");
  ini.writeNumber("Options", "alpha", 3);
  ini.writeText("Options", "mid", "x=y");
  ASSERT_TRUE(ini.close());
  // Keys stay in writing order, not sorted. A blank inside a text needs no quotes, but the "=" in
  // "x=y" does.
  EXPECT_EQ(dir.read("o.ini"), "[Options]\nzeta = Ann Lee\nalpha = 3\nmid = \"x=y\"\n");
}

TEST(IniFile, RewritingAKeyFromAFileWithDuplicatesKeepsOneEntry) {
  TempDir dir;
  dir.write("d.ini", "[Options]\nlevel=3\nscore=1\nlevel=9\n");
  {
    IniDocument ini(dir.file("d.ini"));
    ini.writeNumber("Options", "level", 4);
    ASSERT_TRUE(ini.close());
  }
  // The new value takes the place of the first "level" and the later one goes. The untouched score
  // line also changes, from "score=1" to "score = 1", because saving writes every entry out anew.
  EXPECT_EQ(dir.read("d.ini"), "[Options]\nlevel = 4\nscore = 1\n");
}

TEST(IniFile, KeyExistsOnlyForStoredKeys) {
  TempDir dir;
  dir.write("k.ini", "[Options]\nlevel=\n");
  IniDocument ini(dir.file("k.ini"));
  // A key with nothing after its "=" still exists; whether its value can be read is a separate
  // question.
  EXPECT_TRUE(ini.keyExists("Options", "level"));
  EXPECT_FALSE(ini.keyExists("Options", "score"));
  EXPECT_FALSE(ini.keyExists("Other", "level"));
  EXPECT_EQ(ini.readNumber("Options", "level", 5), 5);  // empty is not a number
}

TEST(IniFile, ReplacesTheFileByRenameLeavingNoTemporaryFile) {
  TempDir dir;
  dir.write("s.ini", "[Options]\nlevel=1\n");
  struct stat before{};
  ASSERT_EQ(stat(dir.file("s.ini").c_str(), &before), 0);
  // A reader holding the old file keeps seeing it whole while the new one is written.
  const int oldFd = open(dir.file("s.ini").c_str(), O_RDONLY);
  // This descriptor stays open across the save. It also keeps the old inode in use, so its number
  // cannot be given to the new file and the inode comparison below holds.
  ASSERT_GE(oldFd, 0);
  {
    IniDocument ini(dir.file("s.ini"));
    ini.writeNumber("Options", "level", 2);
    ASSERT_TRUE(ini.close());
  }
  struct stat after{};
  ASSERT_EQ(stat(dir.file("s.ini").c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  // Zero-filled and read one byte short, so the text is always terminated for the string
  // comparison.
  char old[64] = {};
  EXPECT_GT(read(oldFd, old, sizeof old - 1), 0);
  close(oldFd);
  EXPECT_STREQ(old, "[Options]\nlevel=1\n");
  EXPECT_EQ(dir.read("s.ini"), "[Options]\nlevel = 2\n");
  // Exactly one entry may remain; a leftover temporary file would be the second.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

// The document is an unnamed temporary, destroyed at the end of its statement without a call to
// close, so the destructor has to do the saving.
TEST(IniFile, UnclosedChangesAreCommittedWhenTheDocumentGoes) {
  TempDir dir;
  { IniDocument(dir.file("u.ini")).writeNumber("Options", "level", 5); }
  EXPECT_EQ(IniDocument(dir.file("u.ini")).readNumber("Options", "level", 0), 5);
}

// Makes a folder unwritable, for root as well (whom permissions do not stop).
class ReadOnlyFolder {
 public:
  // Permissions come first and are enough for an ordinary user. Root still passes the access
  // check, so the folder is then marked immutable, which needs a file system and privileges that
  // allow it; ok() tells whether either way worked. The descriptor stays open for the destructor.
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    chmod(path_.c_str(), 0555);
    if (access(path_.c_str(), W_OK) != 0) return;
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // The immutable flag must go before chmod, which fails on an immutable folder, and the folder
  // must be writable again before TempDir can clear it. The flags are read afresh so that only
  // this one bit changes.
  ~ReadOnlyFolder() {
    if (immutable_) {
      int flags = 0;
      ioctl(fd_, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) close(fd_);
    chmod(path_.c_str(), 0755);
  }
  bool ok() const { return immutable_ || access(path_.c_str(), W_OK) != 0; }

 private:
  std::string path_;
  int fd_ = -1;
  bool immutable_ = false;
};

TEST(IniFile, AFailedWriteReportsFalseAndKeepsTheOldFile) {
  TempDir dir;
  dir.write("s.ini", "[Options]\nlevel=1\n");
  // Declared outside the block below, so the same document, with its unsaved change, outlives the
  // read-only spell.
  IniDocument ini(dir.file("s.ini"));
  ini.writeNumber("Options", "level", 2);
  {
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    // The refusal must come from this call itself, while the folder is still locked; the block's
    // end unlocks it.
    EXPECT_FALSE(ini.close());
  }
  EXPECT_EQ(dir.read("s.ini"), "[Options]\nlevel=1\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
  // The change is still held and goes out once the folder can be written again.
  EXPECT_TRUE(ini.close());
  EXPECT_EQ(dir.read("s.ini"), "[Options]\nlevel = 2\n");
}

TEST(StorageFiles, CreatesItsFolderAndManagesFilesInIt) {
  TempDir dir;
  // None of the three nested folders exists yet, so the constructor has to create the parents as
  // well.
  const std::string storage = dir.file("deep/er/storage");
  StorageFiles files(dir.path(), storage);
  ASSERT_TRUE(files.ok());
  EXPECT_TRUE(std::filesystem::is_directory(storage));
  EXPECT_FALSE(files.storageExists("settings.ini"));
  {
    auto ini = files.openIni("settings.ini");
    ini->writeText("Options", "name", "Ann");
    EXPECT_TRUE(ini->close());
  }
  EXPECT_TRUE(files.storageExists("settings.ini"));
  EXPECT_EQ(files.openIni("settings.ini")->readText("Options", "name", ""), "Ann");
  EXPECT_TRUE(files.storageDelete("settings.ini"));
  EXPECT_FALSE(files.storageExists("settings.ini"));
  // A second delete finds nothing and says so, rather than counting an absent file as success.
  EXPECT_FALSE(files.storageDelete("settings.ini"));
  dir.write("Main_Screen_BG.jpg", "x");
  EXPECT_TRUE(files.assetExists("Main_Screen_BG.jpg"));
  EXPECT_FALSE(files.assetExists("Help_Screen_BG.jpg"));
  EXPECT_FALSE(files.assetExists("deep"));  // a folder is not an asset file
}

// What a write killed before its rename leaves ("settings.ini." and six
// letters or digits) goes at the next start; nothing else in the folder does.
TEST(StorageFiles, ANewStartRemovesTheTemporaryFilesOfInterruptedWrites) {
  TempDir dir;
  const std::string storage = dir.file("storage");
  // The refused names each miss one part of the pattern: ".bak" is not six characters, "notes.txt"
  // is no INI file, ".ini" has no name before it, "Ab-2Cd" holds a dash, "iniAb12Cd" lacks the
  // dot, and the last lies in a subfolder.
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {"settings.ini.Ab12Cd", true},  {"gameSync.ini.x9Y8z7", true}, {"settings.ini", false},
      {"settings.ini.bak", false},    {"notes.txt.Ab12Cd", false},   {".ini.Ab12Cd", false},
      {"settings.ini.Ab-2Cd", false}, {"settings.iniAb12Cd", false}, {"sub/settings.ini.Ab12Cd", false},
  };
  for (const auto& c : cases) dir.write(std::string("storage/") + c.name, "[Options]\nlevel = 3\n");
  // This folder and the link after it have fitting names but are not regular files, so both must
  // stay.
  std::filesystem::create_directory(dir.file("storage/folder.ini.Ab12Cd"));
  std::filesystem::create_symlink(dir.file("storage/settings.ini"), dir.file("storage/link.ini.Ab12Cd"));

  // The clean-up is done by the time the constructor returns; nothing else is called before the
  // checks.
  StorageFiles files(dir.path(), storage);
  for (const auto& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir.file(std::string("storage/") + c.name)), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("storage/folder.ini.Ab12Cd")));
  // Asks about the link itself, as following it would only test settings.ini.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("storage/link.ini.Ab12Cd")));
  EXPECT_EQ(files.openIni("settings.ini")->readNumber("Options", "level", 0), 3);
}

}  // namespace
}  // namespace hog::sdl

namespace hog::sdl {
namespace {

// The storage writes in the background: what a game reads back is always
// what it last wrote, a delete wins over a write still waiting, and flush
// tells of a write the disk refused.
TEST(StorageFiles, WritesInTheBackgroundYetReadsBackTheLatestSave) {
  TempDir dir;
  StorageFiles files(dir.path(), dir.file("storage"));
  // No flush between rounds, so a read may come while the previous save is still waiting. Round 1
  // finds no file and gets the default 0, which is also level - 1; round 200 must read 199.
  for (int level = 1; level <= 200; ++level) {
    auto ini = files.openIni("s.ini");
    EXPECT_EQ(ini->readNumber("Options", "level", 0), level - 1) << "at save " << level;
    ini->writeNumber("Options", "level", level);
    ASSERT_TRUE(ini->close());
  }
  EXPECT_TRUE(files.storageExists("s.ini"));
  // The next line reads the disk directly, past the storage object, so the waiting writes have to
  // be finished first.
  ASSERT_TRUE(files.flush());
  EXPECT_EQ(dir.read("storage/s.ini"), "[Options]\nlevel = 200\n");

  auto ini = files.openIni("gone.ini");
  ini->writeText("players", "uid", "7");
  ini->close();
  EXPECT_TRUE(files.storageDelete("gone.ini"));
  EXPECT_FALSE(files.storageExists("gone.ini"));
  // Without this wait, a write that lands after the delete and brings the file back could go
  // unnoticed.
  ASSERT_TRUE(files.flush());
  EXPECT_FALSE(std::filesystem::exists(dir.file("storage/gone.ini")));

  std::filesystem::create_directories(dir.file("storage/blocked.ini/inside"));  // a rename cannot replace a folder
  auto blocked = files.openIni("blocked.ini");
  blocked->writeNumber("Options", "level", 1);
  // Here close only hands the text over and still returns true; the failed rename shows in the
  // flush that follows. A document opened on its own path reports such a failure from close
  // itself.
  EXPECT_TRUE(blocked->close());
  EXPECT_FALSE(files.flush());
  EXPECT_TRUE(files.flush()) << "a failure is told once";
}

}  // namespace
}  // namespace hog::sdl
