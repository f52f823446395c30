// The asset folder and the player's storage folder, and the INI files kept
// there (through SimpleIni).
//
// An INI file is read whole on open and written whole on close, and only when
// something was written: to a new file in the same folder, flushed to disk,
// then renamed over the old one, so a crash or power loss during a write
// leaves the previous file whole. The storage folder's files are written by a
// thread of their own, so the frame loop never waits for the disk; reading a
// file back gives what was last written, on disk yet or not. A file that
// cannot be read as text (missing, empty, binary) opens as an empty document,
// every read giving its default; an unterminated last line (a file cut short)
// is dropped, and so are a byte-order mark and a section line without its
// closing bracket (its keys go to the section before). When a key appears
// twice in a section, the first one counts. Texts that an INI line cannot
// hold as they are (separators, comment marks, quotes, backslashes, spaces at
// either end, control characters, non-ASCII bytes) are stored in quotes with
// backslash escapes and read back exactly; other texts are stored plainly.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <SimpleIni.h>

#include "runtime/Services.h"

namespace hog::sdl {

// Writes whole files atomically, one after another, on a thread of its own.
// A newer write of a file replaces one of it still waiting.
class DiskWriter {
 public:
  DiskWriter();
  ~DiskWriter();  // finishes every waiting write
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  void write(const std::string& path, std::string contents);
  // What is waiting to be written to the path, or being written, if anything.
  std::optional<std::string> waiting(const std::string& path) const;
  // Drops a waiting write of the path and waits for one under way.
  void cancel(const std::string& path);
  // Waits until everything is on disk; false when a write failed since the last flush.
  bool flush();

 private:
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<std::string, std::string> queue_;
  std::string writing_, writingContents_;  // the write under way; an empty path when none
  bool failed_ = false, stopping_ = false;
  std::thread thread_;
};

class IniDocument : public IniFile {
 public:
  // Keeps a committed document (its whole text); false when it could not.
  using Commit = std::function<bool(std::string text)>;

  // A file of a folder. Without a writer, close() writes at once and tells whether it could.
  explicit IniDocument(const std::string& path, DiskWriter* writer = nullptr);
  // A document kept elsewhere (the browser's storage): its text, and where a commit goes.
  IniDocument(const std::string& text, Commit commit);
  ~IniDocument() override;  // commits what close() did not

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
  Commit commit_;
  CSimpleIniA ini_;
  bool dirty_ = false;
};

class StorageFiles : public Files {
 public:
  // Creates the storage folder when missing, and removes from it the
  // temporary files of writes that a killed program left unfinished.
  StorageFiles(std::string assetDir, std::string storageDir);
  bool ok() const { return ok_; }  // the storage folder exists

  std::string assetDir() const override { return assetDir_; }
  std::string storageDir() const override { return storageDir_; }
  bool assetExists(const std::string& name) const override;
  bool storageExists(const std::string& name) const override;
  bool storageDelete(const std::string& name) override;
  std::unique_ptr<IniFile> openIni(const std::string& name) override;
  bool flush() override { return writer_.flush(); }

 private:
  std::string assetDir_, storageDir_;
  bool ok_ = false;
  DiskWriter writer_;
};

// Reads a whole regular file; false (and nothing read) for anything else.
bool readWholeFile(const std::string& path, std::string& out);

// Writes a whole file atomically: a temporary file beside it, fsync, rename.
bool writeFileAtomically(const std::string& path, const std::string& contents);

}  // namespace hog::sdl
