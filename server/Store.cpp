#include "server/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace hog::server {

// ---- SQLite, thinly wrapped -------------------------------------------------

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// A prepared statement in use: bound on creation, reset when it goes.
class Query {
 public:
  template <typename... Args>
  Query(sqlite3* db, sqlite3_stmt* statement, const Args&... args) : db_(db), statement_(statement) {
    int index = 0;
    (bind(++index, args), ...);
  }
  ~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  void bind(int index, long long value) { check(sqlite3_bind_int64(statement_, index, value)); }
  void bind(int index, const std::string& text) {
    check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
  }

  // Steps to the next row: true on a row, false when done.
  bool next() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "query failed");
  }
  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  long long integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string(bytes ? bytes : "", sqlite3_column_bytes(statement_, column));
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, "bind failed");
  }
  sqlite3* db_;
  sqlite3_stmt* statement_;
};

constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS records (
    id     INTEGER PRIMARY KEY,  -- order of arrival of the record's score
    player INTEGER NOT NULL,     -- player id (u divided by the id factor)
    name   TEXT NOT NULL,
    score  INTEGER NOT NULL CHECK (score >= 0)
  );
  CREATE INDEX IF NOT EXISTS records_by_rank ON records (score DESC, id);
  CREATE INDEX IF NOT EXISTS records_by_player ON records (player, score DESC, id);
)";

}  // namespace

// One connection to the database, with its prepared statements.
class Connection {
 public:
  Connection(const std::filesystem::path& file, bool writer) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string message = "can't open " + file.string() + ": " + sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error(message);
    }
    sqlite3_busy_timeout(db_, 5000);
    if (writer) {
      exec("PRAGMA journal_mode = WAL");
      exec("PRAGMA synchronous = FULL");
      exec(kSchema);
    } else {
      exec("PRAGMA query_only = 1");
    }
  }
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool inTransaction() const { return !sqlite3_get_autocommit(db_); }

  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw std::runtime_error(message);
    }
  }

  // The prepared statement for `sql` (kept for the connection's life), with
  // `args` bound to its parameters in order.
  template <typename... Args>
  Query query(const char* sql, const Args&... args) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        fail(db_, "prepare failed");
      it = statements_.emplace(sql, statement).first;
    }
    return Query(db_, it->second, args...);
  }

  // The single integer `sql` answers, or nothing for no row or NULL.
  template <typename... Args>
  std::optional<long long> value(const char* sql, const Args&... args) {
    auto q = query(sql, args...);
    if (!q.next() || q.isNull(0)) return std::nullopt;
    return q.integer(0);
  }

  void run(const char* sql, const auto&... args) {
    auto q = query(sql, args...);
    while (q.next()) {
    }
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// ---- the store --------------------------------------------------------------

namespace {

constexpr const char* kRecordOfPlayer =
    "SELECT id, score FROM records WHERE player = ?1 ORDER BY score DESC, id LIMIT 1 OFFSET ?2";
constexpr const char* kRaise =
    "UPDATE records SET id = (SELECT MAX(id) FROM records) + 1, name = ?2, score = ?3 WHERE id = ?1 RETURNING id";
constexpr const char* kInsert = "INSERT INTO records (player, name, score) VALUES (?1, ?2, ?3) RETURNING id";

// The player's `offset`-th record (from 0) in the player's own rank order.
std::optional<RankKey> recordOfPlayer(Connection& db, long long player, long long offset) {
  auto q = db.query(kRecordOfPlayer, player, offset);
  if (!q.next()) return std::nullopt;
  return RankKey{q.integer(1), q.integer(0)};
}

}  // namespace

class Store::Reader {
 public:
  explicit Reader(Store& store) : store_(store), connection_(store.borrowReader()) {}
  ~Reader() { store_.giveBack(std::move(connection_)); }
  Connection* operator->() { return connection_.get(); }
  Connection& operator*() { return *connection_; }

 private:
  Store& store_;
  std::unique_ptr<Connection> connection_;
};

Store::Store(const std::filesystem::path& file) : file_(file), writer_(std::make_unique<Connection>(file, true)) {
  std::vector<RankKey> keys;
  auto records = writer_->query("SELECT score, id FROM records");
  while (records.next()) keys.push_back({records.integer(0), records.integer(1)});
  ranks_.assign(std::move(keys));
}

Store::~Store() = default;

std::unique_ptr<Connection> Store::borrowReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      auto connection = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return connection;
    }
  }
  return std::make_unique<Connection>(file_, false);
}

void Store::giveBack(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(std::move(connection));
}

// A write waiting for its commit.
struct Store::Job {
  const Work& work;
  std::exception_ptr error;
  bool done = false;
};

// Runs `work(connection, changes)` in a write transaction and returns once it
// has committed (or throws what it threw). Writes that queue up while one
// commit runs go together into the next transaction, so many concurrent
// submissions share one sync of the file.
void Store::write(const Work& work) {
  Job job{work, nullptr};
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&job);
  while (!job.done) {
    if (committing_) {
      committed_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<Job*> batch = std::exchange(queue_, {});
    lock.unlock();
    commit(batch);
    lock.lock();
    committing_ = false;
    for (Job* done : batch) done->done = true;
    committed_.notify_all();
  }
  if (job.error) std::rethrow_exception(job.error);
}

// One transaction for the batch, each job inside a savepoint of its own so
// that a failing job leaves the others; the rank index follows only once
// the transaction has committed.
void Store::commit(const std::vector<Job*>& batch) {
  Changes changes;
  try {
    writer_->exec("BEGIN IMMEDIATE");
    for (Job* job : batch) {
      Changes own;
      writer_->exec("SAVEPOINT job");
      try {
        job->work(*writer_, own);
        writer_->exec("RELEASE job");
        changes.insert(changes.end(), own.begin(), own.end());
      } catch (...) {
        job->error = std::current_exception();
        writer_->exec("ROLLBACK TO job");
        writer_->exec("RELEASE job");
      }
    }
    writer_->exec("COMMIT");
  } catch (...) {
    if (writer_->inTransaction()) writer_->exec("ROLLBACK");
    for (Job* job : batch)
      if (!job->error) job->error = std::current_exception();
    return;
  }
  std::unique_lock lock(ranksMutex_);
  for (const auto& [key, added] : changes) added ? ranks_.insert(key) : void(ranks_.erase(key));
}

std::vector<Row> Store::top(long long rows) {
  Reader reader(*this);
  auto q = reader->query("SELECT name, score FROM records ORDER BY score DESC, id LIMIT ?1", rows);
  std::vector<Row> result;
  while (q.next()) result.push_back({q.text(0), q.integer(1)});
  return result;
}

std::optional<long long> Store::scoreAtRank(long long rank) {
  Reader reader(*this);
  return reader->value("SELECT score FROM records ORDER BY score DESC, id LIMIT 1 OFFSET ?1", rank - 1);
}

std::optional<long long> Store::bestScore(long long player) {
  Reader reader(*this);
  return reader->value("SELECT MAX(score) FROM records WHERE player = ?1", player);
}

std::optional<long long> Store::rank(long long player) {
  Reader reader(*this);
  auto best = recordOfPlayer(*reader, player, 0);
  if (!best) return std::nullopt;
  std::shared_lock lock(ranksMutex_);
  return ranks_.before(*best) + 1;
}

long long Store::count() {
  std::shared_lock lock(ranksMutex_);
  return ranks_.size();
}

void Store::submitSingle(const Submission& s) {
  write([&](Connection& db, Changes& changes) {
    auto best = recordOfPlayer(db, s.player, 0);
    if (!best) {
      changes.push_back({{s.score, *db.value(kInsert, s.player, s.name, s.score)}, true});
    } else if (s.score > best->score) {
      changes.push_back({*best, false});
      changes.push_back({{s.score, *db.value(kRaise, best->id, s.name, s.score)}, true});
    } else {
      db.run("UPDATE records SET name = ?2 WHERE id = ?1", best->id, s.name);
    }
  });
}

void Store::submitMulti(const Submission& s) {
  write([&](Connection& db, Changes& changes) {
    changes.push_back({{s.score, *db.value(kInsert, s.player, s.name, s.score)}, true});
  });
}

bool Store::replace(long long row, const Submission& s) {
  bool found = false;
  write([&](Connection& db, Changes& changes) {
    auto record = recordOfPlayer(db, s.player, row - 1);
    if (!record) return;
    found = true;
    changes.push_back({*record, false});
    changes.push_back({{s.score, *db.value(kRaise, record->id, s.name, s.score)}, true});
  });
  return found;
}

void Store::import(const std::vector<Submission>& submissions) {
  write([&](Connection& db, Changes& changes) {
    for (const auto& s : submissions) changes.push_back({{s.score, *db.value(kInsert, s.player, s.name, s.score)}, true});
  });
}

}  // namespace hog::server
