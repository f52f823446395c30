#include "server/Server.h"

#include "server/EventLoop.h"

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <atomic>
#include <cctype>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace hog::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMaxHeader = 8192;
// How long a closing connection still reads what its client sends, so that
// the reply is not lost to a reset.
constexpr auto kDrainTime = 1s;
// A reply may take its write deadline and a second more for each of these.
constexpr std::size_t kBytesPerSecond = 64 * 1024;

std::string keyOf(const asio::ip::address& address) {
  if (address.is_v4()) return address.to_string();
  auto v6 = address.to_v6();
  if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
  auto bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return asio::ip::address_v6(bytes).to_string() + "/64";
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

// The time as a Date header gives it (RFC 9110 5.6.7), made once a second
// on each thread.
const std::string& httpDate() {
  thread_local std::time_t second = -1;
  thread_local std::string text;
  std::time_t now = std::time(nullptr);
  if (now != second) {
    second = now;
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    text = buffer;
  }
  return text;
}

// A Host header's value: empty, or a host (a name, an IPv4 address, an IPv6
// one in brackets) with an optional port (RFC 3986 3.2.2).
bool validHost(std::string_view host) {
  std::size_t end = host.size();
  if (host.starts_with('[')) {
    end = host.find(']');
    if (end == std::string_view::npos) return false;
    for (char c : host.substr(1, end - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    ++end;
  } else {
    end = std::min(host.size(), host.find(':'));
    for (char c : host.substr(0, end))
      if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("-._~!$&'()*+,;=%").find(c) == std::string_view::npos)
        return false;
  }
  std::string_view port = host.substr(end);
  if (port.empty()) return true;
  return port.front() == ':' && std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The path and query of a request target; an absolute form
// ("http://host/path") is taken for its path (RFC 9112 3.2.2).
std::string_view pathOf(std::string_view target) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() < scheme.size() || !equalsIgnoringCase(target.substr(0, scheme.size()), scheme)) continue;
    std::size_t path = target.find_first_of("/?", scheme.size());
    // No path: the root (its query, which no route reads, left out).
    if (path == std::string_view::npos || target[path] == '?') return "/";
    return target.substr(path);
  }
  return target;
}

// A line of a header or of chunked framing that ends in a bare LF (a line
// feed without its carriage return): RFC 9112 2.2 lets a server refuse it.
bool holdsBareLineFeed(std::string_view unparsed) {
  for (std::size_t at = unparsed.find('\n'); at != std::string_view::npos; at = unparsed.find('\n', at + 1))
    if (at == 0 || unparsed[at - 1] != '\r') return true;
  return false;
}

// A request line of a later HTTP/1 version ("HTTP/1.2") is read as 1.1, the
// highest this server speaks (RFC 9110 2.5); the parser takes 1.0 and 1.1
// only.
void readLaterMinorAsHttp11(char* data, std::size_t size) {
  std::string_view text(data, size);
  std::size_t end = text.find("\r\n");
  if (end == std::string_view::npos || end < 9) return;
  std::string_view version = text.substr(end - 9, 9);
  if (version.starts_with(" HTTP/1.") && version[8] >= '2' && version[8] <= '9') data[end - 1] = '1';
}

thread_local asio::io_context* runningLoop = nullptr;

}  // namespace

asio::io_context* currentEventLoop() { return runningLoop; }
RunningEventLoop::RunningEventLoop(asio::io_context& loop) { runningLoop = &loop; }
RunningEventLoop::~RunningEventLoop() { runningLoop = nullptr; }

std::string clientKey(std::string_view address) {
  error_code error;
  auto parsed = asio::ip::make_address(std::string(address), error);
  return error ? std::string(address) : keyOf(parsed);
}

class Session;

class LeaderboardServer::Impl {
 public:
  Impl(const Routes& routes, HttpLimits limits, int ioThreads, int workers)
      : routes_(routes), limits_(limits), requests_(limits.requestsPerClient),
        workers_(static_cast<std::size_t>(std::max(1, workers))) {
    for (int i = 0; i < std::max(1, ioThreads); ++i) io_.push_back(std::make_unique<asio::io_context>(1));
  }

  int bind(const std::string& address, int port);
  bool run();
  void stop();
  bool running() const { return running_; }

  const Routes& routes() const { return routes_; }
  const HttpLimits& limits() const { return limits_; }
  asio::thread_pool& workers() { return workers_; }
  RateLimiter& requests() { return requests_; }
  void forget(Session* session, const std::string& client, bool overCap);

 private:
  void accept();
  void admit(asio::io_context& io, tcp::socket socket);
  void shutDown();
  void stopLoopsOnceClosed();

  const Routes& routes_;
  HttpLimits limits_;
  RateLimiter requests_;  // of each client
  std::vector<std::unique_ptr<asio::io_context>> io_;  // one thread each; io_[0] also accepts
  asio::thread_pool workers_;
  std::optional<tcp::acceptor> acceptor_;
  std::optional<asio::steady_timer> acceptPause_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning_;
  std::size_t nextIo_ = 0;
  std::atomic<bool> running_ = false;
  std::atomic<bool> stopping_ = false;

  std::mutex sessionsMutex_;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;
  std::unordered_map<std::string, int> perClient_;
  int overCap_ = 0;  // sessions of sessions_ that are only refused
};

namespace {
// How many connections over a cap are read for a 503 at once; more are
// closed at once.
constexpr int kOverCapAtOnce = 256;
}  // namespace

// One connection: read a request header, check it, read its body, have the
// routes answer it (asked on this thread, or on a worker when answering may
// hold the thread), write the reply; again while kept alive.
// Every read and write has a deadline; a connection past it is closed.
// A connection over a cap of connections is only read for its request
// header, answered 503 and closed.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // `socket` belongs to `io`, whose one thread runs everything of the session.
  Session(LeaderboardServer::Impl& server, asio::io_context& io, tcp::socket socket, std::string client, bool overCap)
      : server_(server), io_(io), stream_(std::move(socket)), pause_(io), client_(std::move(client)),
        overCap_(overCap) {}
  ~Session() { server_.forget(this, client_, overCap_); }

  asio::io_context& io() { return io_; }

  void start() { readHeader(overCap_ ? std::min(server_.limits().headerTime, kOverCapTime) : server_.limits().headerTime); }

  // The server stops: an idle connection closes now, a busy one after its reply.
  void stop() {
    closing_ = true;
    if (state_ == State::waiting) close();
  }

 private:
  enum class State { waiting, reading, answering, writing, closing };
  // How long a connection over a cap has to send its request header.
  static constexpr std::chrono::milliseconds kOverCapTime{1000};

  void readHeader(std::chrono::milliseconds time) {
    if (closing_) return close();
    state_ = State::waiting;
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(kMaxBody);
    stream_.expires_after(time);
    parse(true, [](Session& self, error_code error) { self.onHeader(error); });
  }

  // Feeds what has come to the parser and reads more until it has the
  // header (`headerOnly`) or the whole request, then calls `then`. A line
  // ending in a bare LF is refused at once rather than waited on.
  void parse(bool headerOnly, void (*then)(Session&, error_code)) {
    for (;;) {
      if (headerOnly ? parser_->is_header_done() : parser_->is_done()) return then(*this, {});
      if (buffer_.size() == 0) break;
      auto unparsed = buffer_.data();
      if (!parser_->is_header_done()) readLaterMinorAsHttp11(static_cast<char*>(unparsed.data()), unparsed.size());
      error_code error;
      std::size_t used = parser_->put(unparsed, error);
      buffer_.consume(used);
      if (error == http::error::need_more) break;
      if (error) return then(*this, error);
    }
    auto unparsed = buffer_.data();
    if (holdsBareLineFeed({static_cast<const char*>(unparsed.data()), unparsed.size()}))
      return then(*this, http::error::bad_line_ending);
    if (buffer_.size() >= buffer_.max_size()) return then(*this, http::error::buffer_overflow);
    std::size_t room = std::min<std::size_t>(4096, buffer_.max_size() - buffer_.size());
    stream_.async_read_some(buffer_.prepare(room), [self = shared_from_this(), headerOnly, then](error_code error,
                                                                                                 std::size_t got) {
      self->buffer_.commit(got);
      if (error == asio::error::eof) {
        error = http::error::end_of_stream;
        if (self->parser_->got_some()) self->parser_->put_eof(error);
        if (!error) error = http::error::partial_message;
      }
      if (error) return then(*self, error);
      self->parse(headerOnly, then);
    });
  }

  void onHeader(error_code error) {
    if (error) return refuseUnread(error);
    state_ = State::reading;
    received_ = std::chrono::steady_clock::now();
    if (overCap_) return refuseOverCap();
    const auto& request = parser_->get();
    // Framing that two parsers could read two ways is refused: behind a
    // proxy it would smuggle a second request inside the first.
    if (request.count(http::field::content_length) > 1)
      return refuse(400, "more than one Content-Length");
    if (request.count(http::field::transfer_encoding) > 1 ||
        (request.count(http::field::transfer_encoding) == 1 &&
         !equalsIgnoringCase(view(request[http::field::transfer_encoding]), "chunked")))
      return refuse(400, "Transfer-Encoding other than chunked");
    // One Host, and a valid one; required from HTTP/1.1 on (RFC 9112 3.2).
    std::size_t hosts = request.count(http::field::host);
    if (hosts > 1) return refuse(400, "more than one Host");
    if (hosts == 0 && request.version() >= 11) return refuse(400, "no Host");
    if (hosts == 1 && !validHost(view(request[http::field::host]))) return refuse(400, "invalid Host");
    if (parser_->is_done()) return answer();
    if (equalsIgnoringCase(view(request[http::field::expect]), "100-continue")) {
      continue_.emplace(http::status::continue_, request.version());
      stream_.expires_after(server_.limits().bodyTime);
      return http::async_write(stream_, *continue_, [self = shared_from_this()](error_code error, std::size_t) {
        if (error) return self->close();
        self->readBody();
      });
    }
    readBody();
  }

  void readBody() {
    stream_.expires_after(server_.limits().bodyTime);
    parse(false, [](Session& self, error_code error) {
      if (error) return self.refuseUnread(error);
      self.answer();
    });
  }

  // A read that failed: say why when the client can still hear it. A client
  // gone, or one that stopped halfway, gets nothing and nothing is done.
  void refuseUnread(error_code error) {
    if (overCap_) return close();
    if (error == http::error::body_limit)
      return refuse(413, "request body is larger than " + std::to_string(kMaxBody) + " bytes");
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
      return refuse(431, "request header is larger than " + std::to_string(kMaxHeader) + " bytes");
    if (error == http::error::bad_line_ending) return refuse(400, "bad request: a line ends in a bare LF");
    if (error.category() == http::make_error_code(http::error::bad_method).category() &&
        error != http::error::end_of_stream && error != http::error::partial_message)
      return refuse(400, "bad request: " + error.message());
    close();
  }

  // Over a cap of connections: told to come back, and closed.
  void refuseOverCap() {
    Response response = textResponse(503, "too many connections; try again later");
    response.headers.emplace_back("Retry-After", "1");
    write(std::move(response), parser_->get().method() == http::verb::head, false);
  }

  void answer() {
    state_ = State::answering;
    const auto& message = parser_->get();
    Request request{view(message.method_string()), pathOf(view(message.target())),
                    view(message[http::field::content_type]), view(message[http::field::accept_encoding]),
                    message.body(), client_};
    bool head = message.method() == http::verb::head;
    bool keepAlive = message.keep_alive() && ++served_ < server_.limits().requestsPerConnection;
    // A client past its rate of requests is told to wait, and its next
    // request is not read before then, so that a flood costs no more than
    // its rate and a refusal a second on each connection.
    if (!server_.requests().take(client_)) {
      pauseNext_ = true;
      Response response = textResponse(429, "too many requests from this address; try again later");
      response.headers.emplace_back("Retry-After", "1");
      return write(std::move(response), head, keepAlive);
    }
    // The reply comes back to this thread (at once, or from a thread of
    // the store's or a worker), which must not run out of work meanwhile.
    // The session and the hold on the loop go back with it, so that the
    // session ends on its own thread while the server runs, never on a
    // store's thread after the loop ran out of work.
    Routes::Answered reply = [self = shared_from_this(), head, keepAlive,
                              hold = asio::make_work_guard(io_)](Response response) mutable {
      asio::io_context& io = self->io_;
      asio::dispatch(io, [self = std::move(self), hold = std::move(hold), response = std::move(response), head,
                          keepAlive]() mutable { self->write(std::move(response), head, keepAlive); });
    };
    const Routes& routes = server_.routes();
    if (!routes.mayWait(request)) return routes.answer(request, std::move(reply));
    // A request that may hold its thread goes to a worker, so that this
    // thread goes on with its other connections.
    asio::post(server_.workers(), [self = shared_from_this(), request, reply = std::move(reply)]() mutable {
      self->server_.routes().answer(request, std::move(reply));
    });
  }

  void refuse(int status, std::string reason) {
    write(textResponse(status, std::move(reason)), false, false);
  }

  void write(Response response, bool head, bool keepAlive) {
    state_ = State::writing;
    keepAlive = keepAlive && !closing_;
    body_ = std::move(response.body);
    std::size_t size = body_ ? body_->size() : 0;
    reply_ = {};
    reply_.version(parser_->get().version());
    reply_.result(static_cast<unsigned>(response.status));
    reply_.set(http::field::date, httpDate());
    reply_.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) reply_.set(name, value);
    if (body_ && !head) reply_.body() = {body_->data(), size};
    reply_.content_length(size);
    reply_.keep_alive(keepAlive);
    stream_.expires_after(server_.limits().writeTime + std::chrono::seconds(size / kBytesPerSecond));
    http::async_write(stream_, reply_, [self = shared_from_this(), keepAlive](error_code error, std::size_t) {
      self->body_.reset();
      if (error) return self->close();
      if (!keepAlive) return self->closeAfterReply();
      if (self->pauseNext_) return self->pauseThenReadHeader();
      self->readHeader(self->server_.limits().keepAliveTime);
    });
  }

  // After a refusal for the rate: the next request waits out its Retry-After.
  void pauseThenReadHeader() {
    pauseNext_ = false;
    state_ = State::waiting;
    pause_.expires_after(kPauseAfterRefusal);
    pause_.async_wait([self = shared_from_this()](error_code error) {
      if (error || self->closing_) return self->close();
      self->readHeader(self->server_.limits().keepAliveTime);
    });
  }

  // Ends the sending side and reads what the client still sends for a
  // moment, so that the reply reaches it before the connection goes.
  void closeAfterReply() {
    state_ = State::closing;
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainTime);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(drained_), [self = shared_from_this()](error_code error, std::size_t) {
      if (error) return self->close();
      self->drain();
    });
  }

  void close() {
    state_ = State::closing;
    error_code ignored;
    pause_.cancel();
    stream_.socket().close(ignored);
  }

  static constexpr std::chrono::seconds kPauseAfterRefusal{1};

  LeaderboardServer::Impl& server_;
  asio::io_context& io_;
  beast::tcp_stream stream_;
  asio::steady_timer pause_;
  std::string client_;
  const bool overCap_;
  beast::flat_buffer buffer_{kMaxHeader + kMaxBody};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  http::response<http::span_body<const char>> reply_;
  std::shared_ptr<const std::string> body_;  // what reply_ points into
  std::array<char, 4096> drained_;
  std::chrono::steady_clock::time_point received_;  // when the request's header was in
  State state_ = State::waiting;
  int served_ = 0;
  bool closing_ = false;
  bool pauseNext_ = false;
};

int LeaderboardServer::Impl::bind(const std::string& address, int port) {
  error_code error;
  auto ip = asio::ip::make_address(address, error);
  if (error || port < 0 || port > 65535) return -1;
  tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  tcp::acceptor acceptor(*io_[0]);
  acceptor.open(endpoint.protocol(), error);
  // Reusing the address (but never the port, which would let two servers
  // silently share it) so that a restart needs no wait for old connections.
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return -1;
  int bound = acceptor.local_endpoint().port();
  acceptor_.emplace(std::move(acceptor));
  return bound;
}

bool LeaderboardServer::Impl::run() {
  if (!acceptor_) return false;
  if (stopping_) return true;
  for (auto& io : io_) keepRunning_.push_back(asio::make_work_guard(*io));
  asio::post(*io_[0], [this] { accept(); });
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < io_.size(); ++i)
    threads.emplace_back([this, i] {
      RunningEventLoop running(*io_[i]);
      io_[i]->run();
    });
  running_ = true;
  {
    RunningEventLoop running(*io_[0]);
    io_[0]->run();
  }
  for (auto& thread : threads) thread.join();
  workers_.join();
  running_ = false;
  return true;
}

void LeaderboardServer::Impl::stop() {
  if (stopping_.exchange(true)) return;
  asio::post(*io_[0], [this] { shutDown(); });
}

// On io_[0]: no more connections; each open one stops on its own thread;
// run() returns once the last has closed (a store's connection on a loop
// doesn't hold it).
void LeaderboardServer::Impl::shutDown() {
  error_code ignored;
  if (acceptor_) acceptor_->close(ignored);
  if (acceptPause_) acceptPause_->cancel();
  // Taken out under the lock, told to stop outside it: a session may close
  // on its thread meanwhile, and the last reference to it then goes here,
  // where its destructor takes the lock to forget it.
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(sessionsMutex_);
    for (auto& [raw, weak] : sessions_)
      if (auto session = weak.lock()) open.push_back(std::move(session));
  }
  for (auto& session : open) asio::post(session->io(), [session] { session->stop(); });
  keepRunning_.clear();
  std::lock_guard lock(sessionsMutex_);
  stopLoopsOnceClosed();
}

// Under sessionsMutex_.
void LeaderboardServer::Impl::stopLoopsOnceClosed() {
  if (stopping_ && sessions_.empty())
    for (auto& io : io_) io->stop();
}

void LeaderboardServer::Impl::accept() {
  if (stopping_) return;
  asio::io_context& target = *io_[nextIo_++ % io_.size()];
  acceptor_->async_accept(target, [this, &target](error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || stopping_) return;
    if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space) {
      // Out of descriptors: wait for some to close rather than spin.
      acceptPause_.emplace(*io_[0], 50ms);
      acceptPause_->async_wait([this](error_code) { accept(); });
      return;
    }
    if (!error) admit(target, std::move(socket));
    accept();
  });
}

// Takes a new connection unless the server or its client is at its cap.
void LeaderboardServer::Impl::admit(asio::io_context& io, tcp::socket socket) {
  error_code error;
  auto peer = socket.remote_endpoint(error);
  if (error) return;
  std::string client = keyOf(peer.address());
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(sessionsMutex_);
    int& fromClient = perClient_[client];
    bool overCap = static_cast<int>(sessions_.size()) - overCap_ >= limits_.connections ||
                   fromClient >= limits_.connectionsPerAddress;
    if (overCap) {
      if (fromClient == 0) perClient_.erase(client);
      if (overCap_ >= kOverCapAtOnce) return;  // the socket closes as it goes
      ++overCap_;
    } else {
      ++fromClient;
    }
    socket.set_option(tcp::no_delay(true), error);
    session = std::make_shared<Session>(*this, io, std::move(socket), client, overCap);
    sessions_.emplace(session.get(), session);
  }
  asio::post(session->io(), [session] { session->start(); });
}

void LeaderboardServer::Impl::forget(Session* session, const std::string& client, bool overCap) {
  std::lock_guard lock(sessionsMutex_);
  sessions_.erase(session);
  if (overCap) {
    --overCap_;
  } else if (auto it = perClient_.find(client); it != perClient_.end() && --it->second == 0) {
    perClient_.erase(it);
  }
  stopLoopsOnceClosed();
}

LeaderboardServer::LeaderboardServer(const Routes& routes, HttpLimits limits, int ioThreads, int workers)
    : impl_(std::make_unique<Impl>(routes, limits, ioThreads, workers)) {}
LeaderboardServer::~LeaderboardServer() = default;
int LeaderboardServer::bind(const std::string& address, int port) { return impl_->bind(address, port); }
bool LeaderboardServer::run() { return impl_->run(); }
void LeaderboardServer::stop() { impl_->stop(); }
bool LeaderboardServer::running() const { return impl_->running(); }

}  // namespace hog::server
