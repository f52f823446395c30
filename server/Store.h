// The score records, kept in an SQLite file (WAL, every commit synced).
//
// A record is one score of one player. Records rank by score, highest
// first; of two equal scores the one that arrived first ranks higher. A
// record's id is its place in that order of arrival: a record that gets a
// new score takes the next id.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// How many records hold each score: a Fenwick tree over 0..maxScore, so
// that "how many records score higher" costs O(log maxScore) rather than a
// walk over every record above.
class ScoreCounts {
 public:
  explicit ScoreCounts(long long maxScore);
  void add(long long score, int delta);
  long long above(long long score) const;
  long long total() const;

 private:
  std::vector<std::uint32_t> tree_;
  long long total_ = 0;
};

class Store {
 public:
  // Opens or creates the database file; its folder must exist. Scores in it
  // may reach `maxScore`. Throws std::runtime_error when it can't.
  Store(const std::filesystem::path& file, long long maxScore);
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

  using Changes = std::vector<std::pair<long long, int>>;  // (score, +1 or -1)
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
  mutable std::mutex countsMutex_;
  ScoreCounts counts_;
};

}  // namespace hog::server
