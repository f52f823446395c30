// Read-flood benchmark: how much one client flooding the server with reads
// moves another client's replies. A player (127.0.0.1, one keep-alive
// connection asking its rank 200 times a second) is timed alone, the floor,
// then beside a flood from 127.0.0.2 (64 keep-alive connections asking for
// the board of 100 rows as fast as the server answers); its p99 under the
// flood is printed as a ratio to its p99 alone, with the server's rate of
// requests per client on (its default) and off. Everything on 127.0.0.1;
// each server is started here, seeded, and stopped at the end.
//
// Usage: hog-flood-bench HOG_SERVER HOG_SEED [SECONDS_EACH]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFloodConnections = 64;
constexpr long long kRecords = 10'000;
constexpr long long kIdFactor = 7;

int connectFrom(const char* from, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, from, &address.sin_addr);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string post(const std::string& body) {
  return "POST /alpha/Tessaly/myway/lbpdo.php? HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends `request` on `fd` and reads its whole reply; the status, or -1.
int ask(int fd, const std::string& request, std::string& buffer) {
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return -1;
  buffer.clear();
  char chunk[16384];
  for (;;) {
    auto end = buffer.find("\r\n\r\n");
    if (end != std::string::npos) {
      auto length = buffer.find("Content-Length: ");
      std::size_t body = length < end ? std::stoul(buffer.substr(length + 16)) : 0;
      if (buffer.size() >= end + 4 + body) return std::atoi(buffer.c_str() + 9);
    }
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return -1;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

struct Server {
  pid_t pid = -1;
  int port = -1;
};

// hog-server on an SQLite file in `dir`, on any free port of 127.0.0.1.
Server start(const std::string& program, const fs::path& dir, const std::vector<std::string>& more) {
  fs::path out = dir / "out";
  Server server;
  server.pid = fork();
  if (server.pid == 0) {
    std::vector<std::string> args = {program, "--port", "0", "--data-dir", dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    FILE* log = std::fopen(out.c_str(), "w");
    dup2(fileno(log), STDOUT_FILENO);
    dup2(fileno(log), STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  for (int i = 0; i < 500 && server.port < 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.starts_with(prefix)) server.port = std::atoi(line.c_str() + prefix.size());
  }
  return server;
}

void stop(Server& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
}

struct Timing {
  double p50 = 0, p99 = 0;
  std::size_t requests = 0;
};

// The player's replies for `seconds`: a rank every 5 ms (200 a second,
// within its own rate: a busy client, not a flood).
Timing timePlayer(int port, int seconds) {
  constexpr auto kEvery = std::chrono::milliseconds(5);
  int fd = connectFrom("127.0.0.1", port);
  std::vector<double> ms;
  std::string buffer;
  std::srand(1);
  auto end = Clock::now() + std::chrono::seconds(seconds);
  for (auto next = Clock::now(); fd >= 0 && Clock::now() < end; next += kEvery) {
    std::this_thread::sleep_until(next);
    std::string request = post("f=gr&u=" + std::to_string((std::rand() % kRecords) * kIdFactor) + "&gi=1");
    auto begin = Clock::now();
    int status = ask(fd, request, buffer);
    if (status < 0) {  // the connection's last request was answered: a new one, untimed
      close(fd);
      fd = connectFrom("127.0.0.1", port);
      continue;
    }
    if (status != 200) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  if (fd >= 0) close(fd);
  Timing timing;
  if (ms.empty()) return timing;
  std::sort(ms.begin(), ms.end());
  timing = {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.size()};
  return timing;
}

// The flood: 64 connections from 127.0.0.2 asking for 100 rows until told
// to stop; counts the replies by kind.
struct Flood {
  std::atomic<bool> stop = false;
  std::atomic<long long> answered = 0, refused = 0;
  std::vector<std::thread> threads;
  Flood(int port) {
    for (int c = 0; c < kFloodConnections; ++c)
      threads.emplace_back([this, port] {
        const std::string request = post("f=tr&l=100&gi=1");
        std::string buffer;
        int fd = -1;
        while (!stop) {
          if (fd < 0) fd = connectFrom("127.0.0.2", port);
          int status = fd >= 0 ? ask(fd, request, buffer) : -1;
          if (status == 200) ++answered;
          else if (status == 429) ++refused;
          if (status < 0 && fd >= 0) {
            close(fd);
            fd = -1;
          }
          if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd >= 0) close(fd);
      });
  }
  ~Flood() {
    stop = true;
    for (auto& thread : threads) thread.join();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hog-flood-bench HOG_SERVER HOG_SEED [SECONDS_EACH]\n");
    return 2;
  }
  std::string program = argv[1], seed = argv[2];
  int seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  fs::path work = fs::temp_directory_path() / ("hog-flood-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::string seeding = seed + " --store sqlite --data-dir " + work.string() + " --records " + std::to_string(kRecords);
  if (std::system(seeding.c_str()) != 0) {
    std::fprintf(stderr, "flood: seeding failed\n");
    return 1;
  }
  std::printf("a player's rank requests, %d s each, beside a flood of tr (100 rows) on %d connections "
              "from another address\n",
              seconds, kFloodConnections);
  struct Setting {
    const char* name;
    std::vector<std::string> flags;
  };
  const Setting settings[] = {{"limited (default, 500 a second)", {}}, {"unlimited", {"--request-rate", "0"}}};
  int status = 0;
  for (const Setting& setting : settings) {
    Server server = start(program, work, setting.flags);
    if (server.port < 0) {
      std::fprintf(stderr, "flood: the server did not start\n");
      stop(server);
      status = 1;
      break;
    }
    Timing alone = timePlayer(server.port, seconds);
    Timing beside;
    long long answered = 0, refused = 0;
    {
      Flood flood(server.port);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      beside = timePlayer(server.port, seconds);
      answered = flood.answered, refused = flood.refused;
    }
    stop(server);
    std::printf("%-32s alone p50 %.3f ms p99 %.3f ms (%zu); flooded p50 %.3f ms p99 %.3f ms (%zu): p99 %.2f x; "
                "the flood got %lld answers (%.0f/s), %lld refusals\n",
                setting.name, alone.p50, alone.p99, alone.requests, beside.p50, beside.p99, beside.requests,
                alone.p99 > 0 ? beside.p99 / alone.p99 : 0.0, answered,
                static_cast<double>(answered) / (seconds + 0.5), refused);
  }
  fs::remove_all(work);
  return status;
}
