// What the leaderboard tests share: a leaderboard server double on
// 127.0.0.1 that records every request body and answers each operation as
// told (and can hold its answers back), the scenario options that point the
// game at it, and bounded waits for web answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/Harness.h"
#include "tests/harness/LoopbackServer.h"

namespace hog::test {

class BoardDouble {
 public:
  BoardDouble();
  // "http://127.0.0.1:PORT/alpha/Tessaly/myway/lbpdo.php?"
  std::string url() const;
  ScenarioOptions options() const;

  // The answer to an operation ("tr", "gr", ...); without one: 200, empty.
  void reply(const std::string& operation, std::string text, int httpStatus = 200) {
    server_.answer(operation, {std::move(text), "text/plain", httpStatus});
  }
  // Answers of the operation wait until release() (at most 5 s).
  void hold(const std::string& operation) { server_.hold(operation); }
  void release() { server_.release(); }

  std::vector<std::string> bodies() { return server_.log(); }      // in order of arrival
  std::vector<std::string> bodies(const std::string& operation);  // of one operation

 private:
  LoopbackServer server_;
};

// The operation of a form body: the value of its first field, "f".
std::string operationOf(const std::string& body);

// Frames at the pace of runUntil.
void paced(Scenario& s, int frames);

// Every request the game has sent is answered.
bool allAnswered(Scenario& s);

// Opens the level map as a level room leaves it after a clear.
void openLevelMapAfterClear(Scenario& s, std::int64_t score, std::int64_t credits, const std::string& name);

// The texts of the last frame drawn at a point (x, y) of the room.
const DrawCall* textAt(const Scenario& s, double x, double y);

}  // namespace hog::test
