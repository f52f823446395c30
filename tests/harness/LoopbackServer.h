// A test double of an HTTP service: a server on a free port of 127.0.0.1 on
// a thread of its own. Each request is logged and answered by its key (the
// operation of a form, the path of a file): the answer set for that key, or
// the fallback. Answers of held keys wait until release() (at most 5 s).
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace hog::test {

class LoopbackServer {
 public:
  struct Answer {
    std::string body;
    std::string contentType = "text/plain";
    int status = 200;
  };
  // What a request is logged as, and the key its answer is found by.
  using Describe = std::function<std::string(const httplib::Request&)>;

  // Serves `method` ("GET" or "POST") requests of paths matching `pattern`.
  LoopbackServer(const std::string& method, const std::string& pattern, Describe logged, Describe key,
                 Answer fallback);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string origin() const;  // "http://127.0.0.1:PORT"
  void answer(const std::string& key, Answer answer);
  void hold(const std::string& key);
  void release();             // every held answer goes, and nothing is held any more
  std::vector<std::string> log();  // in order of arrival

 private:
  void serve(const httplib::Request& request, httplib::Response& response);

  Describe logged_, key_;
  Answer fallback_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool releasedFlag_ = false;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> held_;
  std::vector<std::string> log_;
};

}  // namespace hog::test
