/*
 * Runs an HTTP server on a thread of its own and lets the test thread script its answers. Requests
 * arrive on the server's threads and share the answers, held keys and log with the test through
 * one mutex. A held request sleeps on the condition variable, which frees that mutex, so the test
 * can still set answers, read the log or release it.
 */
#include "tests/harness/LoopbackServer.h"

#include <algorithm>
#include <chrono>

namespace hog::test {

LoopbackServer::LoopbackServer(const std::string& method, const std::string& pattern, Describe logged, Describe key,
                               Answer fallback)
    : logged_(std::move(logged)), key_(std::move(key)), fallback_(std::move(fallback)) {
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
  if (method == "POST") server_.Post(pattern, handler);
  else server_.Get(pattern, handler);
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Gives the listener up to about 1 s (500 times 2 ms) to start.
  for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() {
  // Wakes held requests first; otherwise stopping and joining could wait out their 5 seconds.
  release();
  server_.stop();
  thread_.join();
}

std::string LoopbackServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::serve(const httplib::Request& request, httplib::Response& response) {
  const std::string key = key_(request);
  std::unique_lock lock(mutex_);
  log_.push_back(logged_(request));
  if (std::find(held_.begin(), held_.end(), key) != held_.end())
    released_.wait_for(lock, std::chrono::seconds(5), [this] { return releasedFlag_; });
  // Looked up after the wait, so an answer set while the request was held is the one sent.
  const auto found = answers_.find(key);
  const Answer& a = found == answers_.end() ? fallback_ : found->second;
  response.status = a.status;
  response.set_content(a.body, a.contentType);
}

void LoopbackServer::answer(const std::string& key, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[key] = std::move(answer);
}

void LoopbackServer::hold(const std::string& key) {
  std::lock_guard lock(mutex_);
  held_.push_back(key);
  releasedFlag_ = false;
}

void LoopbackServer::release() {
  {
    std::lock_guard lock(mutex_);
    releasedFlag_ = true;
    held_.clear();
  }
  released_.notify_all();
}

std::vector<std::string> LoopbackServer::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

}  // namespace hog::test
