// A port of 127.0.0.1 that this test holds: bound and never listened on, so
// that a connection to it is refused and no other test's server can take it
// meanwhile. The check "nothing answers there" holds only on such a port.
// Header-only, so that test programs without the harness library use it too.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hog::test {

class HeldPort {
 public:
  // A port the system hands out (port 0), or the one given.
  explicit HeldPort(int wanted = 0) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    } else {
      release();
    }
  }
  ~HeldPort() { release(); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  // The port held; -1 when it could not be bound (another holds it).
  int port() const { return port_; }
  // Lets the port go, for a server of the test's own to take.
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  int port_ = -1;
};

}  // namespace hog::test
