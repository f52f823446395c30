// The records in an SQLite file: WAL, every commit synced, concurrent
// writes grouped into one commit by a writing thread, a background
// checkpointer, and the rank order of every record in memory
// (server/RankIndex.h), which answers the board and the ranks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "server/RankIndex.h"
#include "server/Store.h"

namespace hog::server {

class Connection;
class FolderLock;

class SqliteStore : public Store {
 public:
  // What a write changes in the rank order: (record, added or removed).
  using Changes = std::vector<std::pair<RankKey, bool>>;

  // Opens the database file, or makes it where no file is; its folder must
  // exist. The folder is the store's alone while it is open: another store
  // on it (another server) is refused. A damaged file (one that fails
  // SQLite's integrity check, or is empty) is refused and left as it is
  // (std::runtime_error); a record that breaks the rules (an id outside 1
  // to kLastRecordId, a score below 0 or above rules::kMaxScore, a name the
  // checks refuse) is moved to the table rejected_records and reported to
  // `log`.
  SqliteStore(const std::filesystem::path& file, std::ostream& log);
  // Writes what is queued first.
  ~SqliteStore() override;

  // Reads are answered at once; writes on the writing thread, once committed.
  void askTop(long long rows, Then<std::vector<Row>> then) override;
  void askScoreAtRank(long long rank, Then<std::optional<long long>> then) override;
  void askBestScore(long long player, Then<std::optional<long long>> then) override;
  void askRank(long long player, Then<std::optional<long long>> then) override;
  void askCount(Then<long long> then) override;
  void askSubmitSingle(const Submission& submission, Done done) override;
  void askSubmitMulti(const Submission& submission, Done done) override;
  void askReplace(long long row, const Submission& submission, Then<bool> then) override;
  void askImport(std::vector<Submission> submissions, Done done) override;
  void askRecords(long long rows, std::optional<long long> player, Then<std::vector<Record>> then) override;
  void askModerate(Moderation action, long long target, Then<bool> then) override;

 private:
  class Reader;
  std::unique_ptr<Connection> borrowReader();
  void giveBack(std::unique_ptr<Connection> connection);
  void loadRanks(std::ostream& log);
  std::vector<Row> readTop(long long rows);

  // A write's work inside the transaction: its answer, and the changes of
  // the rank order it makes once committed.
  using Work = std::function<bool(Connection&, Changes&)>;
  // A write waiting for its commit.
  struct Job {
    Work work;
    Then<bool> then;
    bool answer = false;
    std::exception_ptr error;
  };
  void write(Work work, Then<bool> then);
  void writeWhileOpen();
  void commit(std::vector<Job>& batch);
  void checkpointWhileOpen();

  std::filesystem::path file_;
  std::unique_ptr<FolderLock> lock_;    // held until the store is gone
  std::unique_ptr<Connection> writer_;  // used by the writing thread only
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  mutable std::shared_mutex ranksMutex_;
  RankIndex ranks_;  // follows each commit

  // Writes queue up for the writing thread, which commits all that queued
  // while it committed the last, as one transaction with one sync.
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::vector<Job> queue_;
  bool closing_ = false;
  std::thread writing_;

  // The WAL is copied into the file by a thread of its own, so that no
  // commit waits for it; once the WAL is long, the writing thread finishes
  // the copy between two commits (turnWanted_), so that it can start over.
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool walGrew_ = false;
  bool checkpointerClosing_ = false;
  std::atomic<bool> turnWanted_ = false;
  std::thread checkpointer_;
};

}  // namespace hog::server
