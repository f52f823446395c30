#include "server/AccessLog.h"

#include <ctime>
#include <stdexcept>

namespace hog::server {
namespace {

constexpr auto kWriteEvery = std::chrono::milliseconds(200);

std::FILE* openForAppending(const std::filesystem::path& path) { return std::fopen(path.c_str(), "ae"); }

// The time in ISO 8601 with milliseconds, UTC; the seconds made once a
// second on each thread.
void appendTime(std::string& out) {
  thread_local std::time_t second = -1;
  thread_local char text[32];
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  if (seconds != second) {
    second = seconds;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  }
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
  out += text;
  out += fraction;
}

// `text` as the inside of a JSON string.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
}

}  // namespace

AccessLog::AccessLog(std::filesystem::path file) : path_(std::move(file)), file_(openForAppending(path_)) {
  if (!file_) throw std::runtime_error("can't open the access log " + path_.string());
  writer_ = std::thread([this] { writeOut(); });
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  std::fclose(file_);
}

void AccessLog::write(std::string_view client, std::string_view operation, int status, std::chrono::nanoseconds took) {
  std::string line;
  line.reserve(128);
  line += "{\"time\":\"";
  appendTime(line);
  line += "\",\"client\":\"";
  appendEscaped(line, client);
  line += "\",\"operation\":\"";
  appendEscaped(line, operation);
  char tail[64];
  std::snprintf(tail, sizeof tail, "\",\"status\":%d,\"ms\":%.3f}\n", status,
                std::chrono::duration<double, std::milli>(took).count());
  line += tail;
  std::lock_guard lock(mutex_);
  if (buffer_.size() + line.size() > kMostBuffered) {
    ++dropped_;
    return;
  }
  buffer_ += line;
}

void AccessLog::reopen() {
  {
    std::lock_guard lock(mutex_);
    reopen_ = true;
  }
  wake_.notify_one();
}

// The writer: takes the buffer a few times a second (at once for a reopen
// or the end) and writes it out with the lock released.
void AccessLog::writeOut() {
  std::string pending;
  for (bool last = false; !last;) {
    bool reopen = false;
    std::size_t dropped = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kWriteEvery, [this] { return reopen_ || stopping_; });
      pending.swap(buffer_);
      std::swap(dropped, dropped_);
      std::swap(reopen, reopen_);
      last = stopping_;
    }
    if (dropped > 0)
      pending += "{\"dropped\":" + std::to_string(dropped) + ",\"why\":\"the disk did not keep up\"}\n";
    if (!pending.empty()) {
      std::fwrite(pending.data(), 1, pending.size(), file_);
      std::fflush(file_);
      pending.clear();
    }
    if (reopen) {
      // Where the file can't be opened again, the old one goes on.
      if (std::FILE* again = openForAppending(path_)) {
        std::fclose(file_);
        file_ = again;
      }
    }
  }
}

}  // namespace hog::server
