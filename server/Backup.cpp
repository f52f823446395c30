#include "server/Backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace hog::server {
namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Database open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  Database opened(db, &sqlite3_close);
  if (rc != SQLITE_OK)
    throw std::runtime_error("can't open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
  sqlite3_busy_timeout(db, 5000);
  return opened;
}

void sync(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  bool synced = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) throw std::runtime_error("can't sync " + path.string());
}

// SQLite's quick check of the copy: "ok", or what it found.
std::string quickCheck(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  std::string result = "can't check";
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  return result;
}

}  // namespace

// One step copies every page inside one read transaction, which in WAL mode
// holds back no writer: the copy is the last commit before the step began.
// A step that finds the source locked (a checkpoint starting the WAL over)
// is tried again, for at most a minute.
void backupSqlite(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (!std::filesystem::exists(source)) throw std::runtime_error("no database at " + source.string());
  const std::filesystem::path part = target.string() + ".part";
  std::filesystem::remove(part);
  {
    Database from = open(source, SQLITE_OPEN_READONLY);
    Database to = open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) throw std::runtime_error("can't start the backup: " + std::string(sqlite3_errmsg(to.get())));
    int rc = SQLITE_OK;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
      rc = sqlite3_backup_step(backup, -1);
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_OK) && std::chrono::steady_clock::now() < deadline);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
      std::string why = sqlite3_errstr(rc);
      to.reset();
      std::filesystem::remove(part);
      throw std::runtime_error("the backup failed: " + why);
    }
    // The copy is one file, with no WAL beside it to lose on the way.
    sqlite3_exec(to.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (std::string check = quickCheck(to.get()); check != "ok") {
      to.reset();
      std::filesystem::remove(part);
      throw std::runtime_error("the copy fails SQLite's check: " + check);
    }
  }
  sync(part, O_RDONLY);
  std::filesystem::rename(part, target);
  std::filesystem::path folder = target.parent_path();
  sync(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace hog::server
