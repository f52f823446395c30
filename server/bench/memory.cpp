// Memory benchmark of the file path: hog-server serving a web build, its
// resident memory at rest (the floor), then its peak with 256 slow readers
// of the build's largest file (each taking 4 KiB every 100 ms), then with 64
// fast ones (each fetching it again and again as fast as it can), each peak
// printed beside the floor and the 100 MB bound; then the processor time of
// 32 first requests at once that take gzip (the file's gzip form made once
// for all of them) beside 32 later ones (served from the form made).
// Everything on 127.0.0.1; the server is started here and stopped at the end.
//
// Usage: hog-memory-bench HOG_SERVER WEB_DIR [SECONDS_EACH]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kBoundMb = 100;

// The resident memory of process `pid`, in KiB.
long residentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return -1;
}

int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int small = 16 * 1024;  // a slow phone's window: the server's queue fills soon
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One reader: a connection asking for the file again after each whole reply.
struct Reader {
  int fd = -1;
  long long left = 0;  // bytes of the reply still to come; 0: ask again
};

// Runs `count` readers for `seconds`, each taking at most `bite` bytes every
// `pause` (none: as fast as it can), sampling the server's memory; returns
// the peak in KiB and counts the bytes read.
long run(pid_t server, int port, const std::string& request, long long replySize, int count, std::size_t bite,
         std::chrono::milliseconds pause, int seconds, long long& bytesRead) {
  std::vector<Reader> readers(count);
  long peak = residentKib(server);
  auto end = Clock::now() + std::chrono::seconds(seconds);
  auto nextSample = Clock::now();
  std::vector<char> buffer(256 * 1024);
  while (Clock::now() < end) {
    for (Reader& reader : readers) {
      if (reader.fd < 0) reader.fd = connectTo(port);
      if (reader.fd >= 0 && reader.left == 0) {
        if (send(reader.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
          close(reader.fd);
          reader.fd = -1;
          continue;
        }
        reader.left = -1;  // the header first
      }
    }
    std::vector<pollfd> ready;
    for (Reader& reader : readers) ready.push_back({reader.fd, POLLIN, 0});
    poll(ready.data(), ready.size(), pause.count() > 0 ? static_cast<int>(pause.count()) : 50);
    for (std::size_t i = 0; i < readers.size(); ++i) {
      Reader& reader = readers[i];
      if (reader.fd < 0 || !(ready[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = recv(reader.fd, buffer.data(), std::min(bite, buffer.size()), 0);
      if (got <= 0) {
        close(reader.fd);
        reader = {};
        continue;
      }
      bytesRead += got;
      if (reader.left < 0) {
        std::string text(buffer.data(), static_cast<std::size_t>(got));
        auto header = text.find("\r\n\r\n");
        // Headers in one piece here: a reply's header is small.
        reader.left = header == std::string::npos ? replySize : replySize - (got - static_cast<long long>(header) - 4);
      } else {
        reader.left -= got;
      }
      if (reader.left <= 0) reader.left = 0;
    }
    if (Clock::now() >= nextSample) {
      peak = std::max(peak, residentKib(server));
      nextSample = Clock::now() + std::chrono::milliseconds(50);
    }
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  for (Reader& reader : readers)
    if (reader.fd >= 0) close(reader.fd);
  return std::max(peak, residentKib(server));
}

// The processor time process `pid` has used, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::atoll(field.c_str());
    if (i == 15) system = std::atoll(field.c_str());
  }
  return double(user + system) / sysconf(_SC_CLK_TCK);
}

// `count` clients at once, each sending `request` and reading to the end;
// the server's processor time meanwhile.
double cpuOfAtOnce(pid_t server, int port, const std::string& request, int count) {
  double before = cpuSeconds(server);
  std::vector<std::thread> clients;
  for (int i = 0; i < count; ++i)
    clients.emplace_back([port, &request] {
      int fd = connectTo(port);
      if (fd < 0) return;
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      char buffer[65536];
      while (recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      close(fd);
    });
  for (auto& client : clients) client.join();
  return cpuSeconds(server) - before;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: hog-memory-bench HOG_SERVER WEB_DIR [SECONDS_EACH]\n";
    return 2;
  }
  const std::string binary = argv[1];
  const fs::path web = argv[2];
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 8;
  fs::path largest;
  for (const auto& entry : fs::directory_iterator(web))
    if (entry.is_regular_file() && (largest.empty() || entry.file_size() > fs::file_size(largest)))
      largest = entry.path();
  if (largest.empty()) {
    std::cerr << "hog-memory-bench: no file in " << web << "\n";
    return 2;
  }
  const long long size = static_cast<long long>(fs::file_size(largest));
  const fs::path data = fs::temp_directory_path() / ("hog-memory-bench-" + std::to_string(getpid()));
  fs::create_directories(data);

  int out[2];
  if (pipe(out) != 0) return 1;
  pid_t server = fork();
  if (server == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(binary.c_str(), binary.c_str(), "--port", "0", "--data-dir", data.c_str(), "--web", web.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  for (char c = 0; line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1;) line += c;
  const std::string prefix = "listening on http://127.0.0.1:";
  if (!line.starts_with(prefix)) {
    std::cerr << "hog-memory-bench: the server did not start: " << line << "\n";
    return 1;
  }
  const int port = std::atoi(line.c_str() + prefix.size());

  // Identity: every reader takes the same bytes, the file as it is on disk.
  const std::string request = "GET /" + largest.filename().string() +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity\r\n\r\n";
  long long ignored = 0;
  run(server, port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 0, 1, 4096, std::chrono::milliseconds(0), 1, ignored);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long floor = residentKib(server);
  long long slowBytes = 0, fastBytes = 0;
  const long slow = run(server, port, request, size, 256, 4096, std::chrono::milliseconds(100), seconds, slowBytes);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long fast = run(server, port, request, size, 64, 256 * 1024, std::chrono::milliseconds(0), seconds, fastBytes);
  const std::string gzipRequest = "GET /" + largest.filename().string() +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n";
  const double firstGzip = cpuOfAtOnce(server, port, gzipRequest, 32);
  const double laterGzip = cpuOfAtOnce(server, port, gzipRequest, 32);

  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  fs::remove_all(data);

  auto mb = [](long kib) { return kib / 1024.0; };
  std::printf("file %s, %.1f MB\n", largest.filename().c_str(), size / 1048576.0);
  std::printf("%-34s %8s %8s %8s\n", "", "peak MB", "x floor", "bound");
  std::printf("%-34s %8.1f %8.2f %8s\n", "floor (the idle server)", mb(floor), 1.0, "");
  std::printf("%-34s %8.1f %8.2f %8s\n", "256 slow readers (4 KiB / 100 ms)", mb(slow), double(slow) / floor,
              mb(slow) <= kBoundMb ? "within" : "OVER");
  std::printf("%-34s %8.1f %8.2f %8s\n", "64 fast readers", mb(fast), double(fast) / floor,
              mb(fast) <= kBoundMb ? "within" : "OVER");
  std::printf("read: slow %.1f MB, fast %.1f MB in %d s each\n", slowBytes / 1048576.0, fastBytes / 1048576.0,
              seconds);
  std::printf("server CPU, 32 requests at once taking gzip: %.2f s the first time, %.2f s the next (x %.1f)\n",
              firstGzip, laterGzip, laterGzip > 0 ? firstGzip / laterGzip : 0.0);
  return mb(slow) <= kBoundMb && mb(fast) <= kBoundMb ? 0 : 1;
}
