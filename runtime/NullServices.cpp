/*
 * Holds the null services' parts that must hand something back: an ini file that gives defaults,
 * and requests that fail or are cancelled later. A request only queues its id; the next poll()
 * turns the queue into results, so callers see the same order of events as with a real service.
 */
#include "runtime/NullServices.h"

#include <memory>
#include <utility>

namespace hog {

namespace {

class NullIniFile : public IniFile {
 public:
  double readNumber(const std::string&, const std::string&, double def) override { return def; }
  std::string readText(const std::string&, const std::string&, const std::string& def) override { return def; }
  void writeNumber(const std::string&, const std::string&, double) override {}
  void writeText(const std::string&, const std::string&, const std::string&) override {}
  bool keyExists(const std::string&, const std::string&) override { return false; }
  bool close() override { return false; }  // nothing was kept
};

// Where an unreachable host's request ends: no response, a transport failure.
constexpr int kNoConnection = -1;

}  // namespace

std::unique_ptr<IniFile> NullFiles::openIni(const std::string&) { return std::make_unique<NullIniFile>(); }

// Both queues draw on one counter, so a get() followed by a loadPicture() returns 1 and 2, and no
// id is shared between them.
int NullWeb::fail(bool picture) {
  (picture ? failedPictures_ : failed_).push_back(nextId_);
  return nextId_++;
}

void NullWeb::poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) {
  // exchange() empties the queue as it is read, so each failure is delivered once and pending()
  // drops back to 0.
  for (int id : std::exchange(failed_, {})) results.push_back({id, kNoConnection, 0, ""});
  for (int id : std::exchange(failedPictures_, {})) images.push_back({id, kNoConnection});
}

int NullDialogs::cancel() {
  cancelled_.push_back(nextId_);
  return nextId_++;
}

void NullDialogs::poll(std::vector<DialogResult>& results) {
  for (int id : std::exchange(cancelled_, {})) results.push_back({id, 0, ""});
}

// The pointers lead to members of this object, so it must outlive every use of the services it
// filled.
void NullServices::fill(Services& s) {
  if (!s.draw) s.draw = &draw;
  if (!s.sound) s.sound = &sound;
  if (!s.files) s.files = &files;
  if (!s.web) s.web = &web;
  if (!s.dialogs) s.dialogs = &dialogs;
  if (!s.ads) s.ads = &ads;
  if (!s.device) s.device = &device;
  if (!s.random) s.random = &random;
  if (!s.log) s.log = &log;
}

}  // namespace hog
