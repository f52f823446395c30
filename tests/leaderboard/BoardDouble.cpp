/*
 * Logs whole request bodies and picks answers by the operation read from each body, so a test can
 * script a reply per operation and later check exactly what was sent. The helpers drive a scenario
 * frame by frame and find what it drew.
 */
#include "tests/leaderboard/BoardDouble.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "rules/Wire.h"

namespace hog::test {

BoardDouble::BoardDouble()
    : server_("POST", std::string(wire::kEndpoint), [](const httplib::Request& r) { return r.body; },
              [](const httplib::Request& r) { return operationOf(r.body); }, {}) {}

std::string BoardDouble::url() const { return server_.origin() + std::string(wire::kEndpoint) + "?"; }

ScenarioOptions BoardDouble::options() const {
  ScenarioOptions o;
  o.leaderboardUrl = url();
  return o;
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
  // "f=si&n=Ann" has its & at 4, so 2 characters from index 2 give "si"; "f=cr" has none and
  // yields the rest, "cr".
  return body.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

void paced(Scenario& s, int frames) {
  for (int i = 0; i < frames; ++i) {
    s.wait(1);
    // Replies come in real time from another thread, so frames run without a pause could pass
    // before one arrives.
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
