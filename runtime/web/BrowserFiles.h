// The files of the game in a browser. The asset folder is the bundle's
// packed files; the storage folder ("settings.ini", "gameSync.ini") lives in
// the browser's IndexedDB, one record per file, read whole before the game
// starts (BrowserFiles.js). A write changes the game's copy at once, so
// reads give the latest write, and goes to IndexedDB in a transaction of its
// own that the frame loop never waits for: a tab that dies mid-write keeps
// the previous file whole. A browser that refuses its storage (or one that
// is full) leaves the game playing from its copy, and the page says that
// progress will not be kept.
#pragma once

#include <memory>
#include <string>

#include "runtime/Services.h"

namespace hog::web {

class BrowserFiles : public Files {
 public:
  explicit BrowserFiles(std::string assetDir) : assetDir_(std::move(assetDir)) {}

  std::string assetDir() const override { return assetDir_; }
  std::string storageDir() const override { return "indexeddb:hog-hidden-objects"; }
  bool assetExists(const std::string& name) const override;
  bool storageExists(const std::string& name) const override;
  bool storageDelete(const std::string& name) override;
  std::unique_ptr<IniFile> openIni(const std::string& name) override;
  // Writes cannot be waited for in a browser: true while the storage keeps them.
  bool flush() override;

 private:
  std::string assetDir_;
};

}  // namespace hog::web
