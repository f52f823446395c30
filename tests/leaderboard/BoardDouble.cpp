#include "tests/leaderboard/BoardDouble.h"

#include <algorithm>
#include <cmath>

namespace hog::test {

BoardDouble::BoardDouble() {
  server_.Post("/alpha/Tessaly/myway/lbpdo.php", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string operation = operationOf(req.body);
    std::unique_lock lock(mutex_);
    bodies_.push_back(req.body);
    if (std::find(held_.begin(), held_.end(), operation) != held_.end())
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return releasedFlag_; });
    const auto answer = answers_.find(operation);
    const Answer a = answer == answers_.end() ? Answer{} : answer->second;
    res.status = a.status;
    res.set_content(a.text, "text/plain");
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

BoardDouble::~BoardDouble() {
  release();
  server_.stop();
  thread_.join();
}

std::string BoardDouble::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/alpha/Tessaly/myway/lbpdo.php?";
}

ScenarioOptions BoardDouble::options() const {
  ScenarioOptions o;
  o.leaderboardUrl = url();
  return o;
}

void BoardDouble::reply(const std::string& operation, std::string text, int httpStatus) {
  std::lock_guard lock(mutex_);
  answers_[operation] = {std::move(text), httpStatus};
}

void BoardDouble::hold(const std::string& operation) {
  std::lock_guard lock(mutex_);
  held_.push_back(operation);
  releasedFlag_ = false;
}

void BoardDouble::release() {
  {
    std::lock_guard lock(mutex_);
    releasedFlag_ = true;
    held_.clear();
  }
  released_.notify_all();
}

std::vector<std::string> BoardDouble::bodies() {
  std::lock_guard lock(mutex_);
  return bodies_;
}

std::vector<std::string> BoardDouble::bodies(const std::string& operation) {
  std::vector<std::string> out;
  for (const std::string& body : bodies())
    if (operationOf(body) == operation) out.push_back(body);
  return out;
}

std::string operationOf(const std::string& body) {
  if (body.rfind("f=", 0) != 0) return "";
  const std::size_t end = body.find('&');
  return body.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

void paced(Scenario& s, int frames) {
  for (int i = 0; i < frames; ++i) {
    s.wait(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool allAnswered(Scenario& s) { return s.game().web().pending() == 0; }

void openLevelMapAfterClear(Scenario& s, std::int64_t score, std::int64_t credits, const std::string& name) {
  s.g().run.level = 3;
  s.g().scene.levelclear = LevelClear::Yes;
  s.g().run.score = score;
  s.g().board.credits = credits;
  s.g().board.uname = name;
  s.gotoRoom("Level_Map");
}

const DrawCall* textAt(const Scenario& s, double x, double y) {
  for (const DrawCall* c : s.texts())
    if (std::abs(c->x - x) < 0.01 && std::abs(c->y - y) < 0.01) return c;
  return nullptr;
}

}  // namespace hog::test
