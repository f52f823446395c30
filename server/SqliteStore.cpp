#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "server/Validation.h"

namespace hog::server {

// ---- SQLite, thinly wrapped -------------------------------------------------

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The refusal of a damaged file, which is served and changed by nobody.
std::runtime_error damaged(const std::filesystem::path& file, const std::string& what) {
  return std::runtime_error("the database is damaged (" + what + "); it is left as it is: restore " +
                            file.filename().string() + " from a backup, or move it away to start an empty board");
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

// The rank order is the rank index's, in memory: an index of it in the file
// (records_by_rank, of earlier versions) would cost every write pages of
// its own, at random places.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS records (
    id     INTEGER PRIMARY KEY,  -- order of arrival of the record's score
    player INTEGER NOT NULL,     -- player id (u divided by the id factor)
    name   TEXT NOT NULL,
    score  INTEGER NOT NULL CHECK (score >= 0)
  );
  CREATE INDEX IF NOT EXISTS records_by_player ON records (player, score DESC, id);
  DROP INDEX IF EXISTS records_by_rank;
  CREATE TABLE IF NOT EXISTS banned_players (player INTEGER PRIMARY KEY);
)";

// Added to records of earlier versions at start; they read the file still.
constexpr const char* kHiddenColumn = "ALTER TABLE records ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0";

// The WAL length (frames, pages of 4 KiB) from which it is to start over:
// 256 MB; and the frames left that the writing thread copies itself, so
// that it can (2 MB).
constexpr int kLongWal = 65536;
constexpr int kTurnFrames = 512;

// What a connection is for.
enum class Role {
  writer,        // the one that writes, and made the file what it must be
  reader,        // one of the pool that reads
  checkpointer,  // copies the WAL into the file
};

}  // namespace

// One connection to the database, with its prepared statements.
class Connection {
 public:
  Connection(const std::filesystem::path& file, Role role) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string message = "can't open " + file.string() + ": " + sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error(message);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
      if (role == Role::writer) {
        refuseIfDamaged(file);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = FULL");
        // Checkpoints are the checkpointer's, never a commit's; the WAL file
        // is cut back to the length at which the checkpointer starts it over.
        exec("PRAGMA wal_autocheckpoint = 0");
        exec("PRAGMA journal_size_limit = 268435456");
        exec(kSchema);
        if (!value("SELECT 1 FROM pragma_table_info('records') WHERE name = 'hidden'")) exec(kHiddenColumn);
      } else if (role == Role::reader) {
        // Pages are read through a map of the file, shared by every reader,
        // rather than copied into a cache of each.
        exec("PRAGMA query_only = 1");
        exec("PRAGMA mmap_size = 1073741824");
        exec("PRAGMA cache_size = -256");
      } else {
        exec("PRAGMA journal_mode");  // reads the file, and so finds its WAL
      }
    } catch (const std::runtime_error& error) {
      close();
      throw std::runtime_error(file.string() + ": " + error.what());
    }
  }
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool inTransaction() const { return !sqlite3_get_autocommit(db_); }

  // Copies what it can of the WAL into the file, waiting for nobody;
  // returns the frames of the WAL and how many of them are in the file.
  std::pair<int, int> checkpoint() {
    int frames = 0, copied = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    return {frames, copied};
  }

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
  void close() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
  }

  // SQLite's integrity check, which also finds an index that disagrees with
  // the table (its quick check does not: an entry of one player's record
  // under another player's id would let that player's submission overwrite
  // it). A row that breaks a CHECK constraint is no damage of the file: the
  // rows are checked one by one at start (loadRanks).
  void refuseIfDamaged(const std::filesystem::path& file) {
    std::string problems;
    exec("PRAGMA ignore_check_constraints = 1");
    {
      auto q = query("PRAGMA integrity_check(5)");
      while (q.next()) {
        std::string line = q.text(0);
        if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
      }
    }
    exec("PRAGMA ignore_check_constraints = 0");
    if (!problems.empty()) throw damaged(file, "integrity_check: " + problems);
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// ---- the folder and the file -----------------------------------------------

// The data folder, held by one store at a time: an exclusive lock (flock) on
// the file leaderboard.lock in it, which holds the process id of its holder.
// The system lets the lock go with the process, however it ends.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder) {
    const auto file = folder / "leaderboard.lock";
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error("can't open " + file.string() + ": " + std::strerror(errno));
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      char holder[32] = {};
      ssize_t n = pread(fd_, holder, sizeof holder - 1, 0);
      std::string pid(holder, n > 0 ? static_cast<std::size_t>(n) : 0);
      pid.erase(pid.find_last_not_of("\n") + 1);
      close(fd_);
      throw std::runtime_error("the data folder " + folder.string() + " is in use by another server" +
                               (pid.empty() ? "" : " (process " + pid + ")") + ": stop it first, or give this " +
                               "one a data folder of its own");
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
      std::cerr << "hog-server: can't write " << file.string() << ": " << std::strerror(errno) << std::endl;
  }
  ~FolderLock() { close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

namespace {

// A new store is made only where no file is, whole: with its schema, under
// another name, then renamed into place, so that an interrupted start
// leaves no empty file behind. An empty file is damage, then, not a new
// store (one cut back to nothing, say).
void makeIfMissing(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (!error && size == 0) throw damaged(file, "the file is empty, 0 bytes");
  if (error != std::errc::no_such_file_or_directory) return;  // opening it says what else is wrong

  fs::path made = file;
  made += ".new";
  fs::remove(made);
  fs::remove(fs::path(made) += "-journal");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, (std::string("BEGIN;") + kSchema + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
  std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("can't make " + file.string() + ": " + why);
  fs::rename(made, file);
  // The rename made durable, as the commits that follow are.
  int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

}  // namespace

// ---- the store --------------------------------------------------------------

namespace {

constexpr const char* kRecordOfPlayer =
    "SELECT id, score, hidden FROM records WHERE player = ?1 ORDER BY score DESC, id LIMIT 1 OFFSET ?2";
// The player's best record on the board.
constexpr const char* kBestOnBoard =
    "SELECT id, score FROM records WHERE player = ?1 AND hidden = 0 AND "
    "NOT EXISTS (SELECT 1 FROM banned_players WHERE player = ?1) ORDER BY score DESC, id LIMIT 1";
constexpr const char* kBanned = "SELECT 1 FROM banned_players WHERE player = ?1";
constexpr const char* kRaise =
    "UPDATE records SET id = (SELECT MAX(id) FROM records) + 1, name = ?2, score = ?3 WHERE id = ?1 RETURNING id";
constexpr const char* kInsert = "INSERT INTO records (player, name, score) VALUES (?1, ?2, ?3) RETURNING id";
// A name that stays the same writes nothing.
constexpr const char* kRename = "UPDATE records SET name = ?2 WHERE id = ?1 AND name IS NOT ?2";

struct PlayerRecord {
  RankKey key;
  bool hidden = false;
};

// The record that `sql` (kInsert for a player, kRaise of a record) makes of
// the submission's name and score. Every id in the file is at most
// kLastRecordId (loadRanks sets aside any other), so the next one never
// overflows: one past the last is refused.
RankKey made(Connection& db, const char* sql, long long which, const Submission& s) {
  const long long id = *db.value(sql, which, s.name, s.score);
  if (id > kLastRecordId) throw std::runtime_error("the record ids are used up (" + std::to_string(id) + ")");
  return {s.score, id};
}

// The player's `offset`-th record (from 0) in the player's own rank order.
std::optional<PlayerRecord> recordOfPlayer(Connection& db, long long player, long long offset) {
  auto q = db.query(kRecordOfPlayer, player, offset);
  if (!q.next()) return std::nullopt;
  return PlayerRecord{{q.integer(1), q.integer(0)}, q.integer(2) != 0};
}

bool banned(Connection& db, long long player) { return db.value(kBanned, player).has_value(); }

}  // namespace

class SqliteStore::Reader {
 public:
  explicit Reader(SqliteStore& store) : store_(store), connection_(store.borrowReader()) {}
  ~Reader() { store_.giveBack(std::move(connection_)); }
  Connection* operator->() { return connection_.get(); }
  Connection& operator*() { return *connection_; }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> connection_;
};

SqliteStore::SqliteStore(const std::filesystem::path& file, std::ostream& log)
    : file_(file),
      lock_(std::make_unique<FolderLock>(file.parent_path().empty() ? "." : file.parent_path())),
      writer_((makeIfMissing(file), std::make_unique<Connection>(file, Role::writer))) {
  loadRanks(log);
  writing_ = std::thread([this] { writeWhileOpen(); });
  checkpointer_ = std::thread([this] { checkpointWhileOpen(); });
}

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(queueMutex_);
    closing_ = true;
  }
  queued_.notify_one();
  writing_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointerClosing_ = true;
  }
  checkpointWake_.notify_one();
  checkpointer_.join();
}

namespace {

// Why a record breaks the rules, or nothing when it keeps them.
std::optional<std::string> fault(Query& row) {
  // Columns: id, player, name, score, typeof(player), typeof(name), typeof(score).
  if (row.integer(0) < 1 || row.integer(0) > kLastRecordId)
    return "id " + row.text(0) + " is outside 1 to " + std::to_string(kLastRecordId);
  if (row.text(4) != "integer" || row.integer(1) < 0) return "player " + row.text(1) + " is not a player id";
  if (row.text(6) != "integer") return "score " + row.text(3) + " is not a whole number";
  if (row.integer(3) < 0) return "score " + row.text(3) + " is below 0";
  if (row.integer(3) > rules::kMaxScore) return "score " + row.text(3) + " is above " + std::to_string(rules::kMaxScore);
  if (row.text(5) != "text") return "name is not text";
  try {
    checkName(row.text(2));
  } catch (const Rejection& rejection) {
    return rejection.what();
  }
  return std::nullopt;
}

}  // namespace

// Builds the rank index from every record that keeps the rules. One that
// breaks them (written by something else than this server) is never
// trusted: it is moved, whole, to rejected_records and reported by its id.
void SqliteStore::loadRanks(std::ostream& log) {
  std::vector<RankKey> keys;
  std::vector<long long> rejected;
  {
    auto rows = writer_->query(
        "SELECT id, player, name, score, typeof(player), typeof(name), typeof(score), "
        "hidden OR player IN (SELECT player FROM banned_players) FROM records");
    while (rows.next()) {
      if (auto why = fault(rows)) {
        log << "hog-server: " << file_.filename().string() << ": record " << rows.integer(0)
            << " set aside in rejected_records: " << *why << std::endl;
        rejected.push_back(rows.integer(0));
      } else if (!rows.integer(7)) {
        keys.push_back({rows.integer(3), rows.integer(0)});
      }
    }
  }
  if (!rejected.empty()) {
    writer_->exec("BEGIN IMMEDIATE");
    try {
      writer_->exec("CREATE TABLE IF NOT EXISTS rejected_records AS SELECT * FROM records WHERE 0");
      for (long long id : rejected) {
        writer_->run("INSERT INTO rejected_records (id, player, name, score) "
                     "SELECT id, player, name, score FROM records WHERE id = ?1", id);
        writer_->run("DELETE FROM records WHERE id = ?1", id);
      }
      writer_->exec("COMMIT");
    } catch (...) {
      writer_->exec("ROLLBACK");
      throw;
    }
  }
  ranks_.assign(std::move(keys));
}

// Copies the WAL into the database file after commits (at most ten times a
// second), on a connection of its own; a passive checkpoint waits for no
// reader or writer, so commits go on meanwhile. The WAL starts over at a
// commit that finds all of it in the file, which is the rule while commits
// leave gaps. Under a steady stream of them a checkpoint never catches up
// with the last commit, so once the WAL is long the checkpoints run back to
// back, each copying what came while the one before ran, until that is
// little; then the writing thread copies the rest between two commits (a
// sync of the file for a few pages). A disk slower than the writes gets
// that turn at twice the length, however long it takes.
void SqliteStore::checkpointWhileOpen() {
  std::optional<Connection> connection;
  try {
    connection.emplace(file_, Role::checkpointer);
  } catch (const std::exception& error) {
    std::cerr << "hog-server: no checkpoints: " << error.what() << std::endl;
    return;
  }
  int copiedBefore = 0;
  std::unique_lock lock(checkpointMutex_);
  while (!checkpointerClosing_) {
    checkpointWake_.wait(lock, [this] { return walGrew_ || checkpointerClosing_; });
    if (checkpointerClosing_) break;
    walGrew_ = false;
    lock.unlock();
    auto [frames, copied] = connection->checkpoint();
    bool catchingUp = frames > kLongWal && !turnWanted_;
    if (catchingUp && (frames - copiedBefore <= kTurnFrames || frames > 2 * kLongWal)) {
      turnWanted_ = true;
      catchingUp = false;
    }
    copiedBefore = copied;
    if (!catchingUp) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // at most ten a second
    lock.lock();
  }
}

std::unique_ptr<Connection> SqliteStore::borrowReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      auto connection = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return connection;
    }
  }
  return std::make_unique<Connection>(file_, Role::reader);
}

void SqliteStore::giveBack(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(std::move(connection));
}

void SqliteStore::write(Work work, Then<bool> then) {
  {
    std::lock_guard lock(queueMutex_);
    if (closing_) return then(std::make_exception_ptr(StoreUnavailable("the store is closing")), false);
    queue_.push_back({std::move(work), std::move(then), false, nullptr});
  }
  queued_.notify_one();
}

// The writing thread: commits what queued up, as soon as the last commit is
// done, until the store closes and nothing is left.
void SqliteStore::writeWhileOpen() {
  std::vector<Job> batch;
  std::unique_lock lock(queueMutex_);
  for (;;) {
    queued_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    std::swap(batch, queue_);
    lock.unlock();
    if (turnWanted_.exchange(false)) writer_->checkpoint();
    commit(batch);
    batch.clear();
    lock.lock();
  }
}

// One transaction for the batch, each job inside a savepoint of its own so
// that a failing job leaves the others; the rank index follows, and each
// job is answered, once the transaction has committed.
void SqliteStore::commit(std::vector<Job>& batch) {
  Changes changes;
  std::exception_ptr failed;
  try {
    writer_->run("BEGIN IMMEDIATE");
    for (Job& job : batch) {
      Changes own;
      writer_->run("SAVEPOINT job");
      try {
        job.answer = job.work(*writer_, own);
        writer_->run("RELEASE job");
        changes.insert(changes.end(), own.begin(), own.end());
      } catch (...) {
        job.error = std::current_exception();
        writer_->run("ROLLBACK TO job");
        writer_->run("RELEASE job");
      }
    }
    writer_->run("COMMIT");
  } catch (...) {
    failed = std::current_exception();
    try {
      if (writer_->inTransaction()) writer_->run("ROLLBACK");
    } catch (const std::exception& error) {
      std::cerr << "hog-server: rollback failed: " << error.what() << std::endl;
    }
  }
  if (!failed) {
    std::unique_lock lock(ranksMutex_);
    for (const auto& [key, added] : changes) added ? ranks_.insert(key) : void(ranks_.erase(key));
  }
  for (Job& job : batch) job.then(failed ? failed : job.error, job.answer);
  {
    std::lock_guard lock(checkpointMutex_);
    walGrew_ = true;
  }
  checkpointWake_.notify_one();
}

namespace {

// Answers `then` with what `read()` returns, or what it threw.
template <typename T, typename Read>
void answerNow(const Then<T>& then, Read read) {
  T value{};
  try {
    value = read();
  } catch (...) {
    return then(std::current_exception(), T{});
  }
  then(nullptr, std::move(value));
}

}  // namespace

// The first keys of the rank order, with the names of their records read in
// one transaction. A commit between the two can have given a record among
// them a new id: then they are read again.
std::vector<Row> SqliteStore::readTop(long long rows) {
  constexpr int kAttempts = 8;
  Reader reader(*this);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::vector<RankKey> keys;
    {
      std::shared_lock lock(ranksMutex_);
      keys = ranks_.first(rows);
    }
    std::vector<Row> result;
    reader->run("BEGIN");
    try {
      for (const RankKey& key : keys) {
        auto q = reader->query("SELECT name FROM records WHERE id = ?1", key.id);
        if (!q.next()) break;
        result.push_back({q.text(0), key.score});
      }
    } catch (...) {
      reader->run("ROLLBACK");
      throw;
    }
    reader->run("COMMIT");
    if (result.size() == keys.size()) return result;
  }
  throw std::runtime_error("the board changed while it was read, " + std::to_string(kAttempts) + " times");
}

void SqliteStore::askTop(long long rows, Then<std::vector<Row>> then) {
  answerNow(then, [&] { return rows < 1 ? std::vector<Row>() : readTop(rows); });
}

void SqliteStore::askScoreAtRank(long long rank, Then<std::optional<long long>> then) {
  answerNow(then, [&]() -> std::optional<long long> {
    std::shared_lock lock(ranksMutex_);
    auto key = ranks_.at(rank - 1);
    return key ? std::optional(key->score) : std::nullopt;
  });
}

void SqliteStore::askBestScore(long long player, Then<std::optional<long long>> then) {
  answerNow(then, [&]() -> std::optional<long long> {
    Reader reader(*this);
    auto best = recordOfPlayer(*reader, player, 0);
    return best ? std::optional(best->key.score) : std::nullopt;
  });
}

void SqliteStore::askRank(long long player, Then<std::optional<long long>> then) {
  answerNow(then, [&]() -> std::optional<long long> {
    Reader reader(*this);
    auto q = reader->query(kBestOnBoard, player);
    if (!q.next()) return std::nullopt;
    std::shared_lock lock(ranksMutex_);
    return ranks_.before({q.integer(1), q.integer(0)}) + 1;
  });
}

void SqliteStore::askCount(Then<long long> then) {
  answerNow(then, [&] {
    std::shared_lock lock(ranksMutex_);
    return ranks_.size();
  });
}

namespace {

Then<bool> ignoringAnswer(Done done) {
  return [done = std::move(done)](std::exception_ptr error, bool) { done(error); };
}

using Changes = SqliteStore::Changes;

// A new record of the submission, on the board unless its player is banned.
void insert(Connection& db, const Submission& s, Changes& changes) {
  RankKey key = made(db, kInsert, s.player, s);
  if (!banned(db, s.player)) changes.push_back({key, true});
}

// The record gets the submission's name and score, and the next id; it
// stays hidden if it was.
void raise(Connection& db, const PlayerRecord& record, const Submission& s, Changes& changes) {
  changes.push_back({record.key, false});
  RankKey key = made(db, kRaise, record.key.id, s);
  if (!record.hidden && !banned(db, s.player)) changes.push_back({key, true});
}

}  // namespace

void SqliteStore::askSubmitSingle(const Submission& s, Done done) {
  write(
      [s](Connection& db, Changes& changes) {
        auto best = recordOfPlayer(db, s.player, 0);
        if (!best) {
          insert(db, s, changes);
        } else if (s.score > best->key.score) {
          raise(db, *best, s, changes);
        } else {
          db.run(kRename, best->key.id, s.name);
        }
        return true;
      },
      ignoringAnswer(std::move(done)));
}

void SqliteStore::askSubmitMulti(const Submission& s, Done done) {
  write(
      [s](Connection& db, Changes& changes) {
        insert(db, s, changes);
        return true;
      },
      ignoringAnswer(std::move(done)));
}

void SqliteStore::askReplace(long long row, const Submission& s, Then<bool> then) {
  if (row < 1) return then(nullptr, false);
  write(
      [row, s](Connection& db, Changes& changes) {
        auto record = recordOfPlayer(db, s.player, row - 1);
        if (!record) return false;
        raise(db, *record, s, changes);
        return true;
      },
      std::move(then));
}

void SqliteStore::askImport(std::vector<Submission> submissions, Done done) {
  write(
      [submissions = std::move(submissions)](Connection& db, Changes& changes) {
        for (const auto& s : submissions) insert(db, s, changes);
        return true;
      },
      ignoringAnswer(std::move(done)));
}

namespace {

constexpr const char* kAllRecords =
    "SELECT id, player, name, score, hidden, player IN (SELECT player FROM banned_players) FROM records "
    "ORDER BY score DESC, id LIMIT ?1";
constexpr const char* kRecordsOfPlayer =
    "SELECT id, player, name, score, hidden, player IN (SELECT player FROM banned_players) FROM records "
    "WHERE player = ?2 ORDER BY score DESC, id LIMIT ?1";

// The work of a moderator's action on the board's file and rank order.
bool applyModeration(Connection& db, Moderation action, long long target, Changes& changes) {
  if (action == Moderation::ban || action == Moderation::unban) {
    const bool ban = action == Moderation::ban;
    if (ban == banned(db, target)) return ban;
    db.run(ban ? "INSERT INTO banned_players (player) VALUES (?1)" : "DELETE FROM banned_players WHERE player = ?1",
           target);
    auto q = db.query("SELECT id, score FROM records WHERE player = ?1 AND hidden = 0", target);
    while (q.next()) changes.push_back({{q.integer(1), q.integer(0)}, !ban});
    return true;
  }
  auto q = db.query("SELECT player, score, hidden FROM records WHERE id = ?1", target);
  if (!q.next()) return false;
  const long long player = q.integer(0);
  const RankKey key{q.integer(1), target};
  const bool hidden = q.integer(2) != 0;
  if (action == Moderation::remove) {
    db.run("DELETE FROM records WHERE id = ?1", target);
    changes.push_back({key, false});
  } else if ((action == Moderation::hide) != hidden) {
    db.run("UPDATE records SET hidden = ?2 WHERE id = ?1", target, action == Moderation::hide ? 1LL : 0LL);
    if (!banned(db, player)) changes.push_back({key, action == Moderation::unhide});
  }
  return true;
}

}  // namespace

void SqliteStore::askRecords(long long rows, std::optional<long long> player, Then<std::vector<Record>> then) {
  answerNow(then, [&] {
    Reader reader(*this);
    auto q = player ? reader->query(kRecordsOfPlayer, rows, *player) : reader->query(kAllRecords, rows);
    std::vector<Record> records;
    while (q.next())
      records.push_back({q.integer(0), q.integer(1), q.text(2), q.integer(3), q.integer(4) != 0, q.integer(5) != 0});
    return records;
  });
}

void SqliteStore::askModerate(Moderation action, long long target, Then<bool> then) {
  write([action, target](Connection& db, Changes& changes) { return applyModeration(db, action, target, changes); },
        std::move(then));
}

}  // namespace hog::server
