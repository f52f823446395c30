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

}  // namespace hog::server::test
