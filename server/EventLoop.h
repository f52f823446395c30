// The event loop that the calling thread runs, when it is one of the HTTP
// layer's I/O threads (server/Server.cpp sets it): a store that talks over
// the network keeps a connection on it, so that a request is asked and
// answered on its own thread, with no hand-off to another.
#pragma once

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio/io_context.hpp>

namespace hog::server {

// Null on any other thread.
boost::asio::io_context* currentEventLoop();

// Marks the calling thread as running `loop` while it lives.
class RunningEventLoop {
 public:
  explicit RunningEventLoop(boost::asio::io_context& loop);
  ~RunningEventLoop();
  RunningEventLoop(const RunningEventLoop&) = delete;
  RunningEventLoop& operator=(const RunningEventLoop&) = delete;
};

}  // namespace hog::server
