// The real hog-server binary as a child process of the test.
#pragma once

#include <string>
#include <vector>

#include "ServerFixture.h"
#include "tests/harness/ChildProcess.h"

namespace hog::server::test {

struct ChildServer : hog::test::ChildProcess {
  explicit ChildServer(const std::vector<std::string>& args) : ChildProcess(HOG_SERVER_BINARY, args) {}
};

// The port of the "operations on http://127.0.0.1:PORT/" line, the line
// after the listening one; -1 without it.
inline int operationsPort(ChildServer& server) {
  const std::string prefix = "operations on http://127.0.0.1:";
  std::string line = server.firstLine();
  return line.starts_with(prefix) ? std::stoi(line.substr(prefix.size())) : -1;
}

// The value of the sample `name` (with its labels) in a metrics text, or -1.
inline double sample(const std::string& metrics, const std::string& name) {
  std::size_t at = metrics.find("\n" + name + " ");
  if (at == std::string::npos) return -1;
  return std::stod(metrics.substr(at + name.size() + 2));
}

}  // namespace hog::server::test
