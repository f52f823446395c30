/*
 * Keeps the player id, the name and one unaccepted score in an ini section. Each call opens the
 * file through openSync, does its reads or writes and closes it again, so no state is held between
 * calls. Numbers are checked when read back: a bad id becomes 0, and a bad score means that
 * nothing is pending.
 */
#include "leaderboard/GameSync.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "leaderboard/Protocol.h"
#include "shell/GlobalState.h"

namespace hog::gamesync {

namespace {
constexpr const char* kSection = "players";
constexpr const char *kUid = "uid", *kName = "uname", *kPendingName = "pending_name", *kPendingScore = "pending_score";

// The file, with every key of the leaderboard's own marked as known, so that
// none of them goes with the keys the game does not use.
std::unique_ptr<IniFile> openSync(Files& files, const std::string& file) {
  std::unique_ptr<IniFile> ini = files.openIni(file);
  if (ini)
    for (const char* key : {kUid, kName, kPendingName, kPendingScore}) ini->keyExists(kSection, key);
  return ini;
}

void writeTexts(Files& files, const std::string& file,
                std::initializer_list<std::pair<const char*, std::string>> values) {
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  // A file that cannot be opened drops the write, and the caller is not told.
  if (!ini) return;
  for (const auto& [key, value] : values) ini->writeText(kSection, key, value);
  ini->close();
}
}  // namespace

std::int64_t readUid(Files& files, const std::string& file, long long idFactor) {
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  if (!ini) return 0;
  // The whole text must be a number: "12x" gives no value and so the id 0, just like a number out
  // of range.
  const std::optional<long long> uid = gsNumber(ini->readText(kSection, kUid, "0"));
  ini->close();
  return uid && gsValidId(*uid, idFactor) ? *uid : 0;
}

void writeUid(Files& files, const std::string& file, std::int64_t uid) {
  writeTexts(files, file, {{kUid, std::to_string(uid)}});
}

void writeName(Files& files, const std::string& file, const std::string& name) {
  writeTexts(files, file, {{kName, name}});
}

std::optional<PendingScore> readPending(Files& files, const std::string& file) {
  if (!files.storageExists(file)) return std::nullopt;
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  if (!ini) return std::nullopt;
  PendingScore pending{ini->readText(kSection, kPendingName, ""), 0};
  const std::optional<long long> score = gsNumber(ini->readText(kSection, kPendingScore, ""));
  ini->close();
  // Both parts must hold. This is also how a cleared entry reads as none, since clearPending
  // leaves the keys in place with empty texts.
  if (pending.name.empty() || !score || *score < 0 || *score > rules::kMaxScore) return std::nullopt;
  pending.score = *score;
  return pending;
}

void writePending(Files& files, const std::string& file, const PendingScore& pending) {
  // The controller draws an id only when the file is absent. A file first made here would have no
  // "uid", and the player would be read as id 0 from then on.
  if (!files.storageExists(file)) return;
  writeTexts(files, file, {{kPendingName, pending.name}, {kPendingScore, std::to_string(pending.score)}});
}

void clearPending(Files& files, const std::string& file) {
  if (!files.storageExists(file)) return;
  writeTexts(files, file, {{kPendingName, ""}, {kPendingScore, ""}});
}

}  // namespace hog::gamesync
