// The save file, settings.ini, as any bytes on disk: read as the game reads
// it at start, saved over as a save point saves, read again. The save read
// back holds what was saved, and saving again leaves the file as it was
// (so nothing grows from save to save).
#include "fuzz/FuzzSupport.h"
#include "runtime/sdl/Files.h"
#include "shell/SaveFile.h"

namespace {

hog::fuzz::ScratchFolder folder("save-file"), clean("save-file-clean");
hog::sdl::StorageFiles files("", folder.path().string()), cleanFiles("", clean.path().string());

hog::GlobalState readAndSave() {
  hog::GlobalState g;
  hog::readSave(files, g);
  hog::fuzz::require(hog::writeSave(files, g) && files.flush(), "the save could not be written");
  return g;
}

// The file a save of this state makes where there was none.
std::string fresh(const hog::GlobalState& g) {
  cleanFiles.storageDelete(hog::kSaveFile);
  hog::fuzz::require(hog::writeSave(cleanFiles, g) && cleanFiles.flush(), "the save could not be written");
  return clean.read(hog::kSaveFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  folder.write(hog::kSaveFile, std::string_view(reinterpret_cast<const char*>(data), size));
  const hog::GlobalState first = readAndSave();
  const hog::GlobalState second = readAndSave();
  hog::fuzz::require(fresh(first) == fresh(second), "a save read back differs from what was saved");
  const std::string before = folder.read(hog::kSaveFile);
  readAndSave();
  hog::fuzz::require(folder.read(hog::kSaveFile) == before, "saving the same state again changed the file");
  return 0;
}
