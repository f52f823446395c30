// What the ads tests share: a promotion site served over real HTTP on the
// loopback address, small PNG pictures, bounded waits for web answers, and
// the readiness of the simulated network's ads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/sim/SimAdNetwork.h"
#include "tests/harness/Harness.h"
#include "tests/harness/LoopbackServer.h"

namespace hog::test {

// A PNG picture of one colour (RGB, stored deflate blocks), w x h pixels.
std::string solidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The promotion site on 127.0.0.1: files by path under /promo/, a log of the
// paths asked for, and paths that hold their answer until release() (or 5 s).
class PromoServer {
 public:
  PromoServer();
  std::string baseUrl() const { return server_.origin() + "/promo/"; }
  void put(const std::string& path, std::string body, std::string contentType = "text/html") {
    server_.answer(path, {std::move(body), std::move(contentType)});
  }
  void hold(const std::string& path) { server_.hold(path); }
  void release() { server_.release(); }
  std::vector<std::string> requested() { return server_.log(); }  // paths under /promo/, in order of arrival

 private:
  LoopbackServer server_;
};

// A scenario whose simulated ad loads succeed at this rate, taking this long.
ScenarioOptions adOptions(double fillRate, int loadFrames = 30);

// The simulated network holds one ad of each kind listed and the readiness
// flags say so (the loaded events have arrived).
void makeReady(Scenario& s, std::initializer_list<sim::AdKind> kinds);

// How many of the network's calls so far were this one ("load video", ...).
int callCount(Scenario& s, const std::string& call);

}  // namespace hog::test
