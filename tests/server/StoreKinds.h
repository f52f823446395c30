// Both stores for one table of tests: each test runs on an SQLite file and
// on a real Redis started for it.
#pragma once

#include <optional>

#include "RedisProcess.h"
#include "server/RedisStore.h"

namespace hog::server::test {

enum class StoreKind { sqlite, redis };

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::sqlite ? "SQLite" : "Redis";
}

// The data of one store of either kind, which opens as often as asked.
class StoreData {
 public:
  explicit StoreData(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::redis) redis_.emplace(dir_.path() / "redis");
  }
  std::unique_ptr<Store> open() {
    if (kind_ == StoreKind::sqlite) return std::make_unique<SqliteStore>(dir_.path() / "leaderboard.sqlite3", std::cerr);
    return std::make_unique<RedisStore>(parseRedisUrl(redis_->url()), std::cerr);
  }
  RedisProcess& redis() { return *redis_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  StoreKind kind_;
  ScratchDir dir_;
  std::optional<RedisProcess> redis_;
};

// A fresh server, on an empty board of either store.
class BoardTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  StoreData data_{GetParam()};
  LiveServer server_{data_.open()};
  Answer post(const std::string& body) { return server_.post(body); }
  std::string text(const std::string& body) { return server_.text(body); }
};

}  // namespace hog::server::test
