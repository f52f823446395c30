// The real hog-server binary as a child process: its settings, a clean stop
// on SIGTERM/SIGINT, and every acknowledged submission kept across SIGKILL.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "ServerFixture.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

// hog-server started with `args`, its stdout read through a pipe.
class ChildServer {
 public:
  explicit ChildServer(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(HOG_SERVER_BINARY)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(HOG_SERVER_BINARY, argv.data());
      _exit(127);
    }
    close(out[1]);
    stdout_ = out[0];
  }
  ~ChildServer() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) close(stdout_);
  }

  // The first line of output, waiting at most 10 s for it.
  std::string firstLine() {
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
      pollfd ready{stdout_, POLLIN, 0};
      if (poll(&ready, 1, 10'000) <= 0 || read(stdout_, &c, 1) != 1) break;
      line += c;
    }
    return line;
  }
  // The port of the line "listening on http://ADDRESS:PORT/", or -1.
  int waitUntilListening(const std::string& address = "127.0.0.1") {
    std::string line = firstLine();
    const std::string prefix = "listening on http://" + address + ":";
    if (!line.starts_with(prefix)) return -1;
    return std::stoi(line.substr(prefix.size()));
  }
  void signal(int number) { kill(pid_, number); }
  // The exit status, waiting at most 10 s; -1 when it did not exit normally.
  int exitStatus() {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  bool exited_ = false;
};

std::vector<std::string> onFreePort(const ScratchDir& dir) {
  return {"--port", "0", "--data-dir", (dir.path() / "data").string()};
}

TEST(ProcessTest, SigkillLosesNoAcknowledgedSubmission) {
  ScratchDir dir;
  constexpr int kPlayers = 30;
  {
    ChildServer server(onFreePort(dir));
    int port = server.waitUntilListening();
    ASSERT_GT(port, 0);
    for (int player = 0; player < kPlayers; ++player) {
      ASSERT_EQ(post(port, submit("si", "P" + std::to_string(player), 1000 + player, player)).status, 200);
      ASSERT_EQ(post(port, submit("mi", "Q", 5 + player, kPlayers)).status, 200);
    }
    server.signal(SIGKILL);
    EXPECT_EQ(server.exitStatus(), -1);
  }
  ChildServer restarted(onFreePort(dir));
  int port = restarted.waitUntilListening();
  ASSERT_GT(port, 0);
  EXPECT_EQ(post(port, "f=cr").text, std::to_string(2 * kPlayers));
  for (int player = 0; player < kPlayers; ++player) {
    EXPECT_EQ(post(port, "f=hs&u=" + u(player) + "&gi=1").text, std::to_string(1000 + player));
    EXPECT_EQ(post(port, "f=gr&u=" + u(player) + "&gi=1").text, std::to_string(kPlayers - player));
  }
  EXPECT_EQ(post(port, "f=hs&u=" + u(kPlayers) + "&gi=1").text, std::to_string(5 + kPlayers - 1));
}

TEST(ProcessTest, StopSignalsEndCleanlyAndKeepTheRecords) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    ScratchDir dir;
    {
      ChildServer server(onFreePort(dir));
      int port = server.waitUntilListening();
      ASSERT_GT(port, 0);
      ASSERT_EQ(post(port, submit("si", "Ann", 300, 1)).status, 200);
      server.signal(stopSignal);
      EXPECT_EQ(server.exitStatus(), 0) << "signal " << stopSignal;
    }
    ChildServer again(onFreePort(dir));
    int port = again.waitUntilListening();
    ASSERT_GT(port, 0);
    EXPECT_EQ(post(port, "f=tr&l=10&gi=1").text, "Ann,300");
  }
}

TEST(ProcessTest, ConfigFileSetsAndFlagsWin) {
  ScratchDir dir;
  std::ofstream(dir.path() / "server.conf") << "# test settings\n"
                                            << "port = 0\n"
                                            << "id_factor=5\n"
                                            << "data_dir=" << (dir.path() / "data").string() << "\n";
  const auto config = (dir.path() / "server.conf").string();
  {
    ChildServer server({"--config", config});
    int port = server.waitUntilListening();
    ASSERT_GT(port, 0);
    EXPECT_EQ(post(port, "f=si&n=A&s=1&u=10&gi=1").status, 200);
    EXPECT_EQ(post(port, "f=si&n=A&s=1&u=7&gi=1").status, 400);
  }
  ChildServer server({"--id-factor", "3", "--config", config});
  int port = server.waitUntilListening();
  ASSERT_GT(port, 0);
  EXPECT_EQ(post(port, "f=si&n=A&s=1&u=9&gi=1").status, 200);
  EXPECT_EQ(post(port, "f=si&n=A&s=1&u=10&gi=1").status, 400);
}

TEST(ProcessTest, CommandLineOutcomes) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: hog-server"},
      {{"--port", "eighty"}, 2, ""},
      {{"--color", "red"}, 2, ""},
      {{"--port"}, 2, ""},
      {{"--config", (dir.path() / "missing.conf").string()}, 2, ""},
      {{"--web", (dir.path() / "no-such-folder").string()}, 2, ""},
  };
  for (const Case& c : cases) {
    ChildServer server(c.args);
    EXPECT_TRUE(server.firstLine().starts_with(c.firstLine)) << c.args[0];
    EXPECT_EQ(server.exitStatus(), c.status) << c.args[0];
  }
}

TEST(ProcessTest, ServesTheWebBuildOnTheAddressGiven) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "web");
  std::ofstream(dir.path() / "web/index.html") << "<html>game</html>";
  // Another loopback address than the default: only there does it answer.
  auto args = onFreePort(dir);
  args.insert(args.end(), {"--address", "127.0.0.2", "--web", (dir.path() / "web").string()});
  ChildServer server(args);
  int port = server.waitUntilListening("127.0.0.2");
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.2", port);
  client.set_read_timeout(5);
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<html>game</html>");
  auto count = client.Post(kEndpoint, "f=cr", "application/x-www-form-urlencoded");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->body, "0");
  EXPECT_EQ(get(port, "/").status, -1);  // nothing listens on 127.0.0.1
}

TEST(ProcessTest, BusyPortFailsWithAnError) {
  ScratchDir dir;
  ChildServer first(onFreePort(dir));
  int port = first.waitUntilListening();
  ASSERT_GT(port, 0);
  ScratchDir other;
  ChildServer second({"--port", std::to_string(port), "--data-dir", other.path().string()});
  EXPECT_EQ(second.exitStatus(), 1);
  EXPECT_EQ(post(port, "f=cr").text, "0");
}

}  // namespace
}  // namespace hog::server::test
