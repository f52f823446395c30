// The real hog-server binary as a child process: its settings, a clean stop
// on SIGTERM/SIGINT, and every acknowledged submission kept across SIGKILL.
#include <signal.h>

#include <fstream>
#include <vector>

#include "ChildServer.h"
#include "tests/harness/HeldPort.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

// Servers started with the same ScratchDir share its data folder, which is how a restarted one
// finds the earlier records.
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
    // Players 0 to 29 get one record each, 1000 to 1029. Player 30 collects thirty in multi mode,
    // 5 to 34. Each reply is checked, so every submission counts as acknowledged before the kill.
    for (int player = 0; player < kPlayers; ++player) {
      ASSERT_EQ(post(port, submit("si", "P" + std::to_string(player), 1000 + player, player)).status, 200);
      ASSERT_EQ(post(port, submit("mi", "Q", 5 + player, kPlayers)).status, 200);
    }
    // SIGKILL cannot be caught, so the server has no chance to write anything more. What it
    // acknowledged must already be stored.
    server.signal(SIGKILL);
    // -1 is the result for a process ended by a signal, not by its own exit.
    EXPECT_EQ(server.exitStatus(), -1);
  }
  ChildServer restarted(onFreePort(dir));
  int port = restarted.waitUntilListening();
  ASSERT_GT(port, 0);
  EXPECT_EQ(post(port, "f=cr").text, std::to_string(2 * kPlayers));
  for (int player = 0; player < kPlayers; ++player) {
    EXPECT_EQ(post(port, "f=hs&u=" + u(player) + "&gi=1").text, std::to_string(1000 + player));
    // Player 29 has the best score, 1029, and rank 30 - 29 = 1; player 0 has rank 30. Player 30's
    // scores are all lower and shift nobody.
    EXPECT_EQ(post(port, "f=gr&u=" + u(player) + "&gi=1").text, std::to_string(kPlayers - player));
  }
  // The best of the multi mode scores is the last, 5 + 29 = 34.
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
      // Status 0 shows that the server handled the signal and exited by itself; an unhandled one
      // would end it as SIGKILL does.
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
  // Spaces around "=" are allowed, as the port line shows, and option names take underscores here
  // where the flags have dashes.
  std::ofstream(dir.path() / "server.conf") << "# test settings\n"
                                            << "port = 0\n"
                                            << "id_factor=5\n"
                                            << "data_dir=" << (dir.path() / "data").string() << "\n";
  const auto config = (dir.path() / "server.conf").string();
  {
    ChildServer server({"--config", config});
    int port = server.waitUntilListening();
    ASSERT_GT(port, 0);
    // With a factor of 5, the id 10 is a multiple and is taken, while 7 is refused.
    EXPECT_EQ(post(port, "f=si&n=A&s=1&u=10&gi=1").status, 200);
    EXPECT_EQ(post(port, "f=si&n=A&s=1&u=7&gi=1").status, 400);
  }
  // The flag stands before --config and wins all the same, so precedence does not follow the order
  // of arguments. 9 fits the factor 3 but not 5, and 10 the other way round, so both posts tell
  // which factor is in force.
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
  // Misuse gives status 2. Those rows have an empty firstLine, which any output starts with, so
  // they check the status alone.
  const Case cases[] = {
      {{"--help"}, 0, "usage: hog-server"},
      {{"--version"}, 0, "hog-server " HOG_VERSION "\n"},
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

// An option the server does not know is named as unknown, with or without a
// value after it; a known one without its value says so.
TEST(ProcessTest, UnknownOptionsAreSaidToBeUnknown) {
  // "--bogus=7" must be reported without its value, by the name before the "=".
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "hog-server: unknown option --bogus\n"},
      {{"--bogus", "7"}, "hog-server: unknown option --bogus\n"},
      {{"--bogus=7"}, "hog-server: unknown option --bogus\n"},
      {{"--port"}, "hog-server: --port needs a value\n"},
  };
  for (const auto& [args, message] : cases) {
    ChildServer server(args);
    EXPECT_EQ(server.exitStatus(), 2) << args[0];
    // Only the start is compared, so more text may follow the message.
    EXPECT_TRUE(server.errors().starts_with(message)) << server.errors();
  }
}

TEST(ProcessTest, ServesTheWebBuildOnTheAddressGiven) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "web");
  // A page no other test's server serves, to tell this server's replies.
  const std::string page = "<html>game of " + dir.path().filename().string() + "</html>";
  std::ofstream(dir.path() / "web/index.html") << page;
  // Another loopback address than the default: only there does it answer.
  auto args = onFreePort(dir);
  args.insert(args.end(), {"--address", "127.0.0.2", "--web", (dir.path() / "web").string()});
  ChildServer server(args);
  int port = server.waitUntilListening("127.0.0.2");
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.2", port);
  client.set_read_timeout(5);
  auto got = client.Get("/");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, page);
  // The game's endpoint has to work beside the web pages on the same port; "0" is the count of a
  // new store.
  auto count = client.Post(std::string(wire::kEndpoint), "f=cr", "application/x-www-form-urlencoded");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->body, "0");
  // Not on 127.0.0.1: the port is free there, or another test's server holds
  // it and answers with something else.
  if (hog::test::HeldPort(port).port() < 0) {
    EXPECT_NE(get(port, "/").text, page);
  }
}

TEST(ProcessTest, BusyPortFailsWithAnError) {
  ScratchDir dir;
  ChildServer first(onFreePort(dir));
  int port = first.waitUntilListening();
  ASSERT_GT(port, 0);
  ScratchDir other;
  // The second server has a data folder of its own, so the port is the only thing the two can
  // clash over.
  ChildServer second({"--port", std::to_string(port), "--data-dir", other.path().string()});
  // A failure to start gives 1, unlike the 2 of a wrong command line.
  EXPECT_EQ(second.exitStatus(), 1);
  // The first server goes on answering after the failed attempt.
  EXPECT_EQ(post(port, "f=cr").text, "0");
}

}  // namespace
}  // namespace hog::server::test
