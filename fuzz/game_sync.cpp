// gameSync.ini, the leaderboard's own file, as any bytes on disk: the player
// id and the pending submission read as the level map reads them, and
// written back reading the same.
#include "fuzz/FuzzSupport.h"
#include "leaderboard/GameSync.h"
#include "runtime/sdl/Files.h"

namespace {

constexpr const char* kFile = "gameSync.ini";
constexpr long long kIdFactor = 7;
hog::fuzz::ScratchFolder folder("game-sync");
hog::sdl::StorageFiles files("", folder.path().string());

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  namespace gs = hog::gamesync;
  folder.write(kFile, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::int64_t uid = gs::readUid(files, kFile, kIdFactor);
  const std::optional<gs::PendingScore> pending = gs::readPending(files, kFile);
  if (uid != 0) {
    gs::writeUid(files, kFile, uid);
    hog::fuzz::require(gs::readUid(files, kFile, kIdFactor) == uid, "an id written back reads differently");
  }
  if (pending) {
    gs::writePending(files, kFile, *pending);
    const std::optional<gs::PendingScore> again = gs::readPending(files, kFile);
    hog::fuzz::require(again && again->name == pending->name && again->score == pending->score,
                       "a pending submission written back reads differently");
  }
  gs::clearPending(files, kFile);
  hog::fuzz::require(!gs::readPending(files, kFile), "a cleared submission is still pending");
  hog::fuzz::require(files.flush(), "gameSync.ini could not be written");
  return 0;
}
