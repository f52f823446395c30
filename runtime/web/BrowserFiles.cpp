/*
 * Looks up packed assets through the file system and stored files by name through JavaScript,
 * whose returned text is freed here. openIni ties the two directions together: it parses the
 * stored text and gives the document a callback that writes it back.
 */
#include "runtime/web/BrowserFiles.h"

#include <cstdlib>
#include <filesystem>

#include "runtime/sdl/Files.h"

extern "C" {
// BrowserFiles.js
char* hog_storage_read(const char* name);
int hog_storage_write(const char* name, const char* text);
int hog_storage_delete(const char* name);
int hog_storage_kept();
}

namespace hog::web {

bool BrowserFiles::assetExists(const std::string& name) const {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  return std::filesystem::is_regular_file(std::filesystem::path(assetDir_) / name, ec);
}

bool BrowserFiles::storageExists(const std::string& name) const {
  char* text = hog_storage_read(name.c_str());
  std::free(text);
  return text != nullptr;
}

bool BrowserFiles::storageDelete(const std::string& name) { return hog_storage_delete(name.c_str()) != 0; }

std::unique_ptr<IniFile> BrowserFiles::openIni(const std::string& name) {
  std::string text;
  if (char* stored = hog_storage_read(name.c_str())) {
    text = stored;
    std::free(stored);
  }
  // A file not yet stored opens as an empty document. The name is captured by copy because the
  // callback can outlive this call.
  return std::make_unique<sdl::IniDocument>(text, [name](std::string contents) {
    return hog_storage_write(name.c_str(), contents.c_str()) != 0;
  });
}

bool BrowserFiles::flush() { return hog_storage_kept() != 0; }

}  // namespace hog::web
