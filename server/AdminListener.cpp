/*
 * Answers health, readiness and metrics requests over HTTP on a single thread of its own. start()
 * binds the port and runs the io_context on that thread; accept() gives each client a Connection,
 * which reads a request, hands it to Impl::answer() and writes the reply before reading the next.
 * Only the readiness answer may come later: the store is asked for a count, and its callback posts
 * the outcome back to the listener's thread, where it races a timer.
 */
#include "server/AdminListener.h"

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <thread>

#include "server/Metrics.h"
#include "server/Store.h"

namespace hog::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Set anew for each read and each write, so a kept-alive connection that stays idle is closed
// after 10 s.
constexpr auto kRequestTime = std::chrono::seconds(10);
constexpr auto kReadyTime = std::chrono::seconds(1);

}  // namespace

// Owned through shared_ptr so that a callback left with the store can hold it weakly and find out
// whether it still exists.
class AdminListener::Impl : public std::enable_shared_from_this<Impl> {
 public:
  Impl(const Metrics& metrics, Store& store, std::function<std::string()> gauges)
      : metrics_(metrics), store_(store), gauges_(std::move(gauges)) {}
  ~Impl() { stop(); }

  // Ends the thread; what a store answers later is then dropped.
  void stop() {
    // stop() makes run() return without waiting for open connections. This runs twice, from
    // ~AdminListener and from ~Impl; the joinable() check lets the second pass do nothing.
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Returns the port listened on, or -1 on failure. Port 0 lets the system choose one, which is
  // why the result is read back from the socket.
  int start(const std::string& address, int port) {
    error_code error;
    auto ip = asio::ip::make_address(address, error);
    if (error || port < 0 || port > 65535) return -1;
    tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), error);
    // Lets a restarted server bind again while connections of the earlier one linger in TIME_WAIT.
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return -1;
    int bound = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
    return bound;
  }

 private:
  class Connection;

  void accept();

  using Reply = http::response<http::string_body>;

  // Answers `request` through `answered`, on this listener's thread.
  void answer(const http::request<http::string_body>& request, std::function<void(Reply)> answered) {
    Reply reply{http::status::ok, request.version()};
    reply.set(http::field::content_type, "text/plain; charset=utf-8");
    // Refers to this call's locals, so it serves only the answers given before returning; the
    // readiness probe moves both into a Probe instead.
    auto done = [&answered, &reply](http::status status, std::string body) {
      reply.result(status);
      reply.body() = std::move(body);
      answered(std::move(reply));
    };
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      reply.set(http::field::allow, "GET, HEAD");
      return done(http::status::method_not_allowed, "method not allowed\n");
    }
    std::string_view target(request.target().data(), request.target().size());
    // Without a '?' find() gives npos and the whole target is kept; "/metrics?x=1" gives
    // "/metrics".
    std::string_view path = target.substr(0, target.find('?'));
    if (path == "/healthz") return done(http::status::ok, "ok\n");
    if (path == "/metrics") {
      reply.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
      // gauges_ runs on the listener's thread at each scrape, so it must be callable from there.
      return done(http::status::ok, metrics_.text() + gauges_());
    }
    if (path != "/readyz") return done(http::status::not_found, "not found\n");
    // The store answers at once, later on a thread of its own, or not in
    // time: whichever comes first answers the probe.
    struct Probe {
      std::optional<asio::steady_timer> timer;
      std::function<void(Reply)> answered;
      Reply reply;
      bool done = false;
      void finish(http::status status, std::string body) {
        // The first answer wins. A second one must stop here, as the reply has already been moved
        // away.
        if (done) return;
        done = true;
        if (timer) timer->cancel();
        reply.result(status);
        reply.body() = std::move(body);
        answered(std::move(reply));
      }
    };
    // Shared by the timer's handler and the store's callback, so it lasts until both have let go.
    auto probe = std::make_shared<Probe>();
    probe->answered = std::move(answered);
    probe->reply = std::move(reply);
    probe->timer.emplace(io_, kReadyTime);
    probe->timer->async_wait([probe](error_code error) {
      // A cancelled wait comes with an error, meaning the store answered first.
      if (!error) probe->finish(http::status::service_unavailable, "the store does not answer\n");
    });
    // The store may answer after this listener is gone (at the end).
    store_.askCount([listener = weak_from_this(), probe](std::exception_ptr error, long long) {
      // Holding the listener keeps io_ in existence through the post.
      auto alive = listener.lock();
      if (!alive) return;
      // Posted even when the store answers on its own thread, so finish() runs only on the
      // listener's and `done` needs no lock.
      asio::post(alive->io_, [probe, error] {
        if (!error) return probe->finish(http::status::ok, "ready\n");
        std::string why = "the store fails";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          why += std::string(": ") + failure.what();
        }
        probe->finish(http::status::service_unavailable, why + "\n");
      });
    });
  }

  const Metrics& metrics_;
  Store& store_;
  std::function<std::string()> gauges_;
  asio::io_context io_{1};
  // Keeps run() from returning while nothing is pending.
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  tcp::acceptor acceptor_{io_};
  std::thread thread_;
};

// One connection of a probe or a scraper: requests answered in turn, kept
// alive while the client asks.
class AdminListener::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Impl& listener, tcp::socket socket) : listener_(listener), stream_(std::move(socket)) {}

  void read() {
    request_ = {};
    stream_.expires_after(kRequestTime);
    // The handler's `self` keeps the connection alive; once no handler or pending answer holds it,
    // it is gone. Bytes read past this request stay in buffer_ for the next.
    http::async_read(stream_, buffer_, request_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error) return self->close();
      self->listener_.answer(self->request_, [self](Reply reply) { self->write(std::move(reply)); });
    });
  }

 private:
  void write(Reply reply) {
    // Kept in a member because async_write() needs the message until it completes.
    reply_ = std::move(reply);
    reply_.keep_alive(request_.keep_alive());
    reply_.prepare_payload();
    // Cleared only after prepare_payload() has set Content-Length, so HEAD reports the length GET
    // would have.
    if (request_.method() == http::verb::head) reply_.body().clear();
    stream_.expires_after(kRequestTime);
    http::async_write(stream_, reply_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error || !self->reply_.keep_alive()) return self->close();
      self->read();
    });
  }

  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  Impl& listener_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{16 * 1024};
  http::request<http::string_body> request_;
  Reply reply_;
};

// Each accept starts the next, also after a failed one; only an aborted wait ends the chain. The
// bare `this` holds because stop() joins the thread before Impl goes.
void AdminListener::Impl::accept() {
  acceptor_.async_accept([this](error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (!error) std::make_shared<Connection>(*this, std::move(socket))->read();
    accept();
  });
}

AdminListener::AdminListener(const Metrics& metrics, Store& store, std::function<std::string()> gauges)
    : impl_(std::make_shared<Impl>(metrics, store, std::move(gauges))) {}
// Stopped here rather than left to ~Impl, since a store callback may briefly hold the last
// reference; after this the thread no longer uses the metrics or the store.
AdminListener::~AdminListener() { impl_->stop(); }
int AdminListener::start(const std::string& address, int port) { return impl_->start(address, port); }

// Splits at the last colon, so "[::1]:9100" gives "::1" and 9100, the brackets taken off. ":80",
// "host:" and "host:70000" throw.
std::pair<std::string, int> splitHostPort(const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw std::invalid_argument("expected HOST:PORT, not " + text);
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = -1;
  auto [end, error] = std::from_chars(text.data() + colon + 1, text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
    throw std::invalid_argument("expected HOST:PORT, not " + text);
  return {host, port};
}

}  // namespace hog::server
