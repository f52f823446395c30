// The operations endpoints, on a listener of their own (--admin-address),
// never on the public port:
//   GET /healthz   200 while the server runs
//   GET /readyz    200 when the store answers (within a second), else 503
//   GET /metrics   what the server counts, in Prometheus's text format
// One thread of its own carries them, so a busy public side never delays
// a probe.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hog::server {

class Metrics;
class Store;

class AdminListener {
 public:
  // `gauges` gives the lines of the moment to add to /metrics (open
  // connections, the store's own figures).
  AdminListener(const Metrics& metrics, Store& store, std::function<std::string()> gauges);
  ~AdminListener();
  AdminListener(const AdminListener&) = delete;
  AdminListener& operator=(const AdminListener&) = delete;

  // Binds to address:port (port 0: any free port) and serves on its own
  // thread. Returns the port bound, or -1 when binding failed.
  int start(const std::string& address, int port);

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

// "HOST:PORT" ("[::1]:9100" for IPv6) split in two; throws
// std::invalid_argument for anything else.
std::pair<std::string, int> splitHostPort(const std::string& text);

}  // namespace hog::server
