// The score records, kept in an SQLite file (WAL, every commit synced).
//
// A record is one score of one player. Records rank by score, highest
// first; of two equal scores the one that arrived first ranks higher. A
// record's id is its place in that order of arrival: a record that gets a
// new score takes the next id.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/RankIndex.h"

namespace hog::server {

struct Row {
  std::string name;
  long long score = 0;
};

struct Submission {
  long long player = 0;
  std::string name;
  long long score = 0;
};

class Connection;

class Store {
 public:
  // Opens or creates the database file; its folder must exist. Throws
  // std::runtime_error when it can't.
  explicit Store(const std::filesystem::path& file);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The first `rows` records in rank order.
  std::vector<Row> top(long long rows);
  // The score of the record at `rank` (from 1), if there is one.
  std::optional<long long> scoreAtRank(long long rank);
  // The player's highest score, if the player has a record.
  std::optional<long long> bestScore(long long player);
  // The rank (from 1) of the player's best record, if there is one.
  std::optional<long long> rank(long long player);
  long long count();

  // Single-record mode: the player's first submission makes a record; a
  // later one renames the player's best record and raises its score when
  // the new score is higher.
  void submitSingle(const Submission& submission);
  // Multi-record mode: every submission makes a record.
  void submitMulti(const Submission& submission);
  // Gives the player's `row`-th record (from 1, in the player's own rank
  // order) a new name and score; false when the player has no such record.
  bool replace(long long row, const Submission& submission);
  // Adds every submission as a record, in one transaction.
  void import(const std::vector<Submission>& submissions);

 private:
  class Reader;
  std::unique_ptr<Connection> borrowReader();
  void giveBack(std::unique_ptr<Connection> connection);

  using Changes = std::vector<std::pair<RankKey, bool>>;  // (record, added or removed)
  using Work = std::function<void(Connection&, Changes&)>;
  struct Job;
  void write(const Work& work);
  void commit(const std::vector<Job*>& batch);

  std::filesystem::path file_;
  std::unique_ptr<Connection> writer_;  // used by the committing thread only
  std::mutex queueMutex_;
  std::condition_variable committed_;
  std::vector<Job*> queue_;
  bool committing_ = false;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  mutable std::shared_mutex ranksMutex_;
  RankIndex ranks_;  // follows each commit
};

}  // namespace hog::server
