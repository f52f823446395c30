// A program run by a test as a child process (hog-server, redis-server): its
// standard output read through a pipe, its standard error kept in a file of
// its own (which never fills up). It never outlives the test, even one that
// crashed; at the end it is killed (SIGKILL) and reaped unless it has exited.
// Header-only, so that test programs without the harness library use it too.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace hog::test {

class ChildProcess {
 public:
  // `program` is looked up on PATH unless it names a file ("/" in it).
  ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0 || !errors_) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], STDOUT_FILENO);
      dup2(fileno(errors_), STDERR_FILENO);
      for (int fd : {out[0], out[1]}) close(fd);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execvp(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    stdout_ = out[0];  // kept open: a write of the child never meets a closed pipe
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) close(stdout_);
    if (errors_) fclose(errors_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Not exited yet (a child that has exited is reaped).
  bool running() { return pid_ > 0 && !exited_ && !reap(); }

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
  // A server's port, from its first line "listening on http://ADDRESS:PORT/"
  // (or https://); -1 without it.
  int waitUntilListening(const std::string& address = "127.0.0.1") {
    std::string line = firstLine();
    for (const char* scheme : {"http://", "https://"}) {
      const std::string prefix = "listening on " + std::string(scheme) + address + ":";
      if (line.starts_with(prefix)) return std::stoi(line.substr(prefix.size()));
    }
    return -1;
  }
  // What it wrote to standard error so far.
  std::string errors() {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t n = pread(fileno(errors_), buffer, sizeof buffer, at);
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  void signal(int number) { kill(pid_, number); }
  // The exit status, waiting at most 10 s; -1 when it did not exit normally.
  int exitStatus() {
    using namespace std::chrono_literals;
    for (int i = 0; i < 1000 && !exited_ && !reap(); ++i) std::this_thread::sleep_for(10ms);
    return exited_ ? status_ : -1;
  }

 private:
  // Whether the child has exited, reaping it then.
  bool reap() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

  pid_t pid_ = -1;
  int stdout_ = -1;
  FILE* errors_ = tmpfile();
  bool exited_ = false;
  int status_ = -1;
};

}  // namespace hog::test
