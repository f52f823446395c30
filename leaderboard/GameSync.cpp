#include "leaderboard/GameSync.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "leaderboard/Protocol.h"
#include "shell/GlobalState.h"

namespace hog::gamesync {

namespace {
constexpr const char* kSection = "players";

// The file, with every key of the leaderboard's own marked as known, so that
// none of them goes with the keys the game does not use.
std::unique_ptr<IniFile> openSync(Files& files, const std::string& file) {
  std::unique_ptr<IniFile> ini = files.openIni(file);
  if (ini)
    for (const char* key : {"uid", "uname", "pending_name", "pending_score"}) ini->keyExists(kSection, key);
  return ini;
}

void writeTexts(Files& files, const std::string& file,
                std::initializer_list<std::pair<const char*, std::string>> values) {
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  if (!ini) return;
  for (const auto& [key, value] : values) ini->writeText(kSection, key, value);
  ini->close();
}
}  // namespace

std::int64_t readUid(Files& files, const std::string& file, long long idFactor) {
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  if (!ini) return 0;
  const std::optional<long long> uid = gsNumber(ini->readText(kSection, "uid", "0"));
  ini->close();
  return uid && gsValidId(*uid, idFactor) ? *uid : 0;
}

void writeUid(Files& files, const std::string& file, std::int64_t uid) {
  writeTexts(files, file, {{"uid", std::to_string(uid)}});
}

void writeName(Files& files, const std::string& file, const std::string& name) {
  writeTexts(files, file, {{"uname", name}});
}

std::optional<PendingScore> readPending(Files& files, const std::string& file) {
  if (!files.storageExists(file)) return std::nullopt;
  const std::unique_ptr<IniFile> ini = openSync(files, file);
  if (!ini) return std::nullopt;
  PendingScore pending{ini->readText(kSection, "pending_name", ""), 0};
  const std::optional<long long> score = gsNumber(ini->readText(kSection, "pending_score", ""));
  ini->close();
  if (pending.name.empty() || !score || *score < 0 || *score > rules::kMaxScore) return std::nullopt;
  pending.score = *score;
  return pending;
}

void writePending(Files& files, const std::string& file, const PendingScore& pending) {
  if (!files.storageExists(file)) return;
  writeTexts(files, file, {{"pending_name", pending.name}, {"pending_score", std::to_string(pending.score)}});
}

void clearPending(Files& files, const std::string& file) {
  if (!files.storageExists(file)) return;
  writeTexts(files, file, {{"pending_name", ""}, {"pending_score", ""}});
}

}  // namespace hog::gamesync
