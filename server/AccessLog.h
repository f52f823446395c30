// The access log: one JSON line a reply,
//   {"time":"2027-01-04T12:00:00.123Z","client":"203.0.113.7","operation":"gr","status":200,"ms":0.412}
// appended to a file. A request only adds its line to a buffer; a thread of
// the log's own writes the buffer out a few times a second, so the disk
// never holds a request. reopen() (on SIGHUP) closes and opens the file
// again, for a log rotation that has moved it away.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace hog::server {

class AccessLog {
 public:
  // Opens `file` for appending; throws std::runtime_error when it can't.
  explicit AccessLog(std::filesystem::path file);
  // Writes what is left.
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void write(std::string_view client, std::string_view operation, int status, std::chrono::nanoseconds took);
  // From any thread: the file is opened again before the next write.
  void reopen();

  // What may wait in memory for the disk; lines past it are dropped (and
  // counted in a line of their own) rather than grow the server.
  static constexpr std::size_t kMostBuffered = 16 << 20;

 private:
  void writeOut();

  const std::filesystem::path path_;
  std::FILE* file_ = nullptr;  // the writer's
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string buffer_;
  std::size_t dropped_ = 0;
  bool reopen_ = false, stopping_ = false;
  std::thread writer_;
};

}  // namespace hog::server
