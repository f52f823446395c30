// "gameSync.ini": the leaderboard's own file in the storage folder, section
// "players": the player id "uid", the name "uname" given at a submission, and
// a best score whose submission has not been accepted yet ("pending_name",
// "pending_score"), sent again at the next level map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Services.h"

namespace hog::gamesync {

struct PendingScore {
  std::string name;
  std::int64_t score = 0;
};

// The id under "uid"; 0 when the key is missing or holds no id the game can
// have made with this factor.
std::int64_t readUid(Files& files, const std::string& file, long long idFactor);
void writeUid(Files& files, const std::string& file, std::int64_t uid);
void writeName(Files& files, const std::string& file, const std::string& name);

// The pending submission, if any. Only an existing file takes one, so the
// file is never made without its id.
std::optional<PendingScore> readPending(Files& files, const std::string& file);
void writePending(Files& files, const std::string& file, const PendingScore& pending);
void clearPending(Files& files, const std::string& file);

}  // namespace hog::gamesync
