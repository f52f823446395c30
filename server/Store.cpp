#include "server/Store.h"

#include <stdexcept>

#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace hog::server {

std::unique_ptr<Store> openStore(const std::string& where, const std::filesystem::path& dataDir, std::ostream& log) {
  if (where.empty() || where == "sqlite") {
    std::filesystem::create_directories(dataDir);
    return std::make_unique<SqliteStore>(dataDir / "leaderboard.sqlite3", log);
  }
  if (where.starts_with("redis://")) return std::make_unique<RedisStore>(parseRedisUrl(where));
  throw std::invalid_argument("unknown store " + where + " (sqlite or redis://HOST:PORT[/DB])");
}

}  // namespace hog::server
