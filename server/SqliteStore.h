// The records in an SQLite file: WAL, every commit synced, concurrent
// writes grouped into one commit, a background checkpointer, and the rank
// order of every record in memory (server/RankIndex.h).
#pragma once

#include <condition_variable>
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

class SqliteStore : public Store {
 public:
  // Opens or creates the database file; its folder must exist. A file that
  // fails SQLite's quick check is refused (std::runtime_error); a record
  // that breaks the rules (a score below 0 or above rules::kMaxScore, a name the
  // checks refuse) is moved to the table rejected_records and reported to
  // `log`.
  SqliteStore(const std::filesystem::path& file, std::ostream& log);
  ~SqliteStore() override;

  std::vector<Row> top(long long rows) override;
  std::optional<long long> scoreAtRank(long long rank) override;
  std::optional<long long> bestScore(long long player) override;
  std::optional<long long> rank(long long player) override;
  long long count() override;
  void submitSingle(const Submission& submission) override;
  void submitMulti(const Submission& submission) override;
  bool replace(long long row, const Submission& submission) override;
  void import(const std::vector<Submission>& submissions) override;

 private:
  class Reader;
  std::unique_ptr<Connection> borrowReader();
  void giveBack(std::unique_ptr<Connection> connection);
  void loadRanks(std::ostream& log);

  using Changes = std::vector<std::pair<RankKey, bool>>;  // (record, added or removed)
  using Work = std::function<void(Connection&, Changes&)>;
  struct Job;
  void write(const Work& work);
  void commit(const std::vector<Job*>& batch);
  void checkpointWhileOpen();
  void betweenCommits(const std::function<void()>& work);

  std::filesystem::path file_;
  std::unique_ptr<Connection> writer_;  // used by the committing thread only
  std::mutex queueMutex_;
  std::condition_variable committed_;
  std::vector<Job*> queue_;
  bool committing_ = false;
  bool checkpointWaits_ = false;  // for its turn: no commit starts
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  mutable std::shared_mutex ranksMutex_;
  RankIndex ranks_;  // follows each commit
  // The WAL is copied into the file by a thread of its own, so that no
  // commit waits for it.
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool walGrew_ = false;
  bool closing_ = false;
  std::thread checkpointer_;
};

}  // namespace hog::server
