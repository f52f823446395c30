// The asset folder and the player's storage folder, and the INI files kept
// there (through SimpleIni).
//
// An INI file is read whole on open and written whole on close, and only when
// something was written: to a new file in the same folder, flushed to disk,
// then renamed over the old one, so a crash or power loss during a write
// leaves the previous file whole. The storage folder's files are written by a
// thread of their own, so the frame loop never waits for the disk; reading a
// file back gives what was last written, on disk yet or not.
//
// Only a regular file is read (opened without waiting, its type checked), and
// only a regular file or none is replaced: a named pipe, a folder or a device
// in a file's place is left as it is, reads as an empty document and refuses
// every save. A line ends at a line feed, a carriage return or both; a line
// holding a control character (a NUL, binary bytes), an unterminated last
// line (a file cut short) and a section line without its closing bracket are
// dropped (the keys after such a section line go to the section before), a
// byte-order mark is skipped, and every other key is read. A storage file
// that could not be read whole is kept beside it, as "NAME.unreadable-TIME",
// before the first save over it. When a key appears twice in a section, the
// first one counts. The first kUnknownKeysBound bytes of a file's keys are
// kept as they are, in the order of the file; of the keys after them, those
// the game never reads nor writes go at the next write, with a line for the
// debug log (a key is one the game uses once read, written or tested with
// keyExists). Texts that an INI line cannot hold as they are
// (separators, comment marks, quotes, backslashes, spaces at either end,
// control characters, non-ASCII bytes) are stored in quotes with backslash
// escapes and read back exactly; other texts are stored plainly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <SimpleIni.h>

#include "runtime/Services.h"

namespace hog::sdl {

// Writes whole files atomically, one after another, on a thread of its own.
// A newer write of a file replaces one of it still waiting. A write that
// failed is made again with the next write of any file.
class DiskWriter {
 public:
  DiskWriter();
  ~DiskWriter();  // finishes every waiting write
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  void write(const std::string& path, std::string contents);
  // Before the next write of the path that can be made, its present file is
  // kept as `aside` (a second name of it); without that, nothing is written.
  void keepAside(const std::string& path, const std::string& aside);
  // What is waiting to be written to the path, or being written, if anything.
  std::optional<std::string> waiting(const std::string& path) const;
  // Drops a waiting write of the path and waits for one under way.
  void cancel(const std::string& path);
  // Waits until everything is on disk; false when a write failed since the last flush.
  bool flush();
  // Why the latest write of some file failed; empty while every file's latest write worked.
  std::string problem() const;

 private:
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<std::string, std::string> queue_;
  std::map<std::string, std::string> retry_;     // path -> the text of its write that failed
  std::map<std::string, std::string> aside_;     // path -> the name its present file is to keep
  std::map<std::string, std::string> problems_;  // path -> why its latest write failed
  std::string writing_, writingContents_;  // the write under way; an empty path when none
  bool failed_ = false, stopping_ = false;
  std::thread thread_;
};

// Bytes of a file's keys kept as read, in the order of the file; of the keys
// after them only those the game reads or writes are kept.
inline constexpr std::size_t kUnknownKeysBound = 64 * 1024;

class IniDocument : public IniFile {
 public:
  // Keeps a committed document (its whole text); false when it could not.
  using Commit = std::function<bool(std::string text)>;
  // Told of a document closed unchanged whose text has shrunk (unknown keys
  // beyond the bound dropped), for a storage that keeps what it read.
  using Shrunk = std::function<void(std::string text)>;
  // Lines for the debug log.
  using Report = std::function<void(const std::string& line)>;

  // A file of a folder, read at once (see readStorageFile); close() writes it at once and tells whether it could.
  explicit IniDocument(const std::string& path);
  // A document kept elsewhere (a storage folder, the browser's storage): its
  // text, and where a commit goes. The name is the file's, for the report.
  IniDocument(std::string text, Commit commit, Shrunk shrunk = nullptr, std::string name = {},
              Report report = nullptr);
  ~IniDocument() override;  // commits what close() did not

  // False when some line of the text could not be read (see the top of this file).
  bool readWhole() const { return whole_; }

  double readNumber(const std::string& section, const std::string& key, double def) override;
  std::string readText(const std::string& section, const std::string& key, const std::string& def) override;
  void writeNumber(const std::string& section, const std::string& key, double value) override;
  void writeText(const std::string& section, const std::string& key, const std::string& value) override;
  bool keyExists(const std::string& section, const std::string& key) override;
  bool close() override;

  // The stored forms of a text, both ways.
  static std::string encode(const std::string& text);
  static std::string decode(const std::string& stored);

 private:
  void load(std::string data);
  void write(const std::string& section, const std::string& key, const std::string& stored);
  // The stored form of a key, or null.
  const char* stored(const std::string& section, const std::string& key);
  Commit commit_;
  Shrunk shrunk_;
  std::string name_;
  Report report_;
  CSimpleIniA ini_;
  // A key line beyond kUnknownKeysBound bytes of keys, in source_; size 0 once moved over.
  struct Waiting {
    std::uint64_t hash;     // of its section's and its own name
    std::uint32_t section;  // in sections_
    std::size_t at, size;
  };
  std::string source_;                 // the text read, while keys wait in it
  std::vector<std::string> sections_;  // the sections of the waiting keys
  std::vector<Waiting> overflow_;      // by hash, in the order of the file among equals
  std::size_t overflowBytes_ = 0;      // of the lines still waiting
  bool dirty_ = false, whole_ = true;
};

class StorageFiles : public Files {
 public:
  // Creates the storage folder when missing, and removes from it the
  // temporary files of writes that a killed program left unfinished.
  StorageFiles(std::string assetDir, std::string storageDir);
  bool ok() const { return ok_; }  // the storage folder exists
  // Where the lines for the debug log go (a file refused, kept aside, keys dropped).
  void reportTo(IniDocument::Report report) { report_ = std::move(report); }

  std::string assetDir() const override { return assetDir_; }
  std::string storageDir() const override { return storageDir_; }
  bool assetExists(const std::string& name) const override;
  bool storageExists(const std::string& name) const override;
  bool storageDelete(const std::string& name) override;
  std::unique_ptr<IniFile> openIni(const std::string& name) override;
  bool flush() override { return writer_.flush(); }
  std::string saveProblem() const override { return writer_.problem(); }

 private:
  void report(const std::string& line) const {
    if (report_) report_(line);
  }
  std::string assetDir_, storageDir_;
  bool ok_ = false;
  IniDocument::Report report_;
  std::map<std::string, std::string> latest_;  // path -> the text last read or written, when smaller than the file
  std::unordered_set<std::string> refused_;    // paths whose file was refused (reported once)
  std::unordered_set<std::string> unreadable_; // paths whose file is to be kept aside (reported once)
  DiskWriter writer_;
};

// Reads a whole regular file; false (and nothing read) for anything else.
bool readWholeFile(const std::string& path, std::string& out);

// Reads a whole regular file without ever waiting on something that is none
// (a named pipe): empty when there is no file; otherwise why it was not read.
std::string readStorageFile(const std::string& path, std::string& out);

// Writes a whole file atomically: a temporary file beside it, fsync, rename.
// Only a regular file or none is replaced. Empty when written; otherwise why not.
std::string writeFileAtomically(const std::string& path, const std::string& contents);

}  // namespace hog::sdl
