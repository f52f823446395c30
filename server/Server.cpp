#include "server/Server.h"

#include "server/EventLoop.h"

#include "server/AccessLog.h"
#include "server/ClientAddress.h"
#include "server/Metrics.h"

// Asio's headers of this Boost use std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <type_traits>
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
// Sent with every reply over TLS: a browser that saw it goes to HTTPS for a
// year, also where a link says http.
constexpr const char* kStrictTransport = "max-age=31536000";

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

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
    text = httpDateOf(now);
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

// A reply's body: text kept in memory, or a part of an open file read a
// piece at a time as the client takes it, so that a connection holds one
// piece, whatever the file's size and the client's pace.
struct ReplyBody {
  struct value_type {
    std::shared_ptr<const std::string> text;
    std::optional<FileSlice> file;
  };

  class writer {
   public:
    using const_buffers_type = asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

    void init(error_code& error) {
      error = {};
      if (!body_.file) return;
      at_ = body_.file->offset;
      left_ = body_.file->length;
      piece_.resize(std::min<std::uint64_t>(left_, kFilePiece));
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(error_code& error) {
      error = {};
      if (!body_.file) {
        if (!body_.text || sent_) return boost::none;
        sent_ = true;
        return {{asio::buffer(*body_.text), false}};
      }
      if (left_ == 0) return boost::none;
      ssize_t got = -1;
      do {
        got = pread(body_.file->file->fd(), piece_.data(), std::min<std::uint64_t>(left_, piece_.size()),
                    static_cast<off_t>(at_));
      } while (got < 0 && errno == EINTR);
      // A file cut shorter since its reply began ends the connection: the
      // client knows the length it was promised.
      if (got <= 0) {
        error = got < 0 ? error_code(errno, boost::system::system_category()) : http::error::partial_message;
        return boost::none;
      }
      at_ += static_cast<std::uint64_t>(got);
      left_ -= static_cast<std::uint64_t>(got);
      return {{asio::buffer(piece_.data(), static_cast<std::size_t>(got)), left_ > 0}};
    }

   private:
    const value_type& body_;
    std::vector<char> piece_;
    std::uint64_t at_ = 0, left_ = 0;
    bool sent_ = false;
  };
};

std::shared_ptr<asio::ssl::context> loadTls(const TlsFiles& files) {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression |
                       asio::ssl::context::single_dh_use);
  error_code error;
  context->use_certificate_chain_file(files.certificate.string(), error);
  if (error)
    throw std::runtime_error("can't use the TLS certificate " + files.certificate.string() + ": " + error.message());
  context->use_private_key_file(files.key.string(), asio::ssl::context::pem, error);
  if (error || SSL_CTX_check_private_key(context->native_handle()) != 1)
    throw std::runtime_error("can't use the TLS key " + files.key.string() + ": " +
                             (error ? error.message() : "it is not the certificate's key"));
  return context;
}

// The host a redirect names: the request's Host without its port when it
// is a plain name or address, else the address the client reached.
std::string redirectHost(std::string_view host, const asio::ip::address& local) {
  std::string_view name = host.starts_with('[') ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
  bool plain = !name.empty() && name.size() <= 255 && std::ranges::all_of(name, [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
  if (plain && (!name.starts_with('[') || name.ends_with(']'))) return std::string(name);
  return local.is_v6() ? "[" + local.to_string() + "]" : local.to_string();
}

}  // namespace

asio::io_context* currentEventLoop() { return runningLoop; }
RunningEventLoop::RunningEventLoop(asio::io_context& loop) { runningLoop = &loop; }
RunningEventLoop::~RunningEventLoop() { runningLoop = nullptr; }

std::string clientKey(std::string_view address) {
  error_code error;
  auto parsed = asio::ip::make_address(std::string(address), error);
  return error ? std::string(address) : keyOf(parsed);
}

class LeaderboardServer::Impl {
 public:
  Impl(const Routes& routes, HttpLimits limits, int ioThreads, int workers)
      : routes_(routes), limits_(limits), requests_(limits.requestsPerClient),
        workers_(static_cast<std::size_t>(std::max(1, workers))) {
    for (int i = 0; i < std::max(1, ioThreads); ++i) io_.push_back(std::make_unique<asio::io_context>(1));
  }

  int bind(const std::string& address, int port, bool redirects);
  void serveTls(const TlsFiles& files);
  void reloadTls();
  bool run();
  void stop();
  bool running() const { return running_; }

  const Routes& routes() const { return routes_; }
  const HttpLimits& limits() const { return limits_; }
  asio::thread_pool& workers() { return workers_; }
  int tlsPort() const { return tlsPort_; }
  RateLimiter& requests() { return requests_; }
  const ProxySettings& proxies() const { return proxies_; }
  void trustProxies(ProxySettings proxies) { proxies_ = std::move(proxies); }
  Metrics* metrics() const { return metrics_; }
  AccessLog* log() const { return log_; }
  void observe(Metrics* metrics, AccessLog* log) {
    metrics_ = metrics;
    log_ = log;
  }
  std::size_t openConnections() {
    std::lock_guard lock(sessionsMutex_);
    return sessions_.size();
  }
  void forget(Connection* session, const std::string& client, bool overCap);

 private:
  // One bound port: the TLS or plain port of bind(), or one that redirects.
  struct Listener {
    tcp::acceptor acceptor;
    bool tls = false;
    bool redirects = false;
    std::optional<asio::steady_timer> pause;
  };
  void accept(Listener& listener);
  void admit(asio::io_context& io, tcp::socket socket, const Listener& listener);
  void shutDown();
  void stopLoopsOnceClosed();

  const Routes& routes_;
  HttpLimits limits_;
  RateLimiter requests_;  // of each client
  ProxySettings proxies_;
  Metrics* metrics_ = nullptr;
  AccessLog* log_ = nullptr;
  std::vector<std::unique_ptr<asio::io_context>> io_;  // one thread each; io_[0] also accepts
  asio::thread_pool workers_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  TlsFiles tlsFiles_;
  std::mutex tlsMutex_;
  std::shared_ptr<asio::ssl::context> tls_;  // what new connections get; none: plain HTTP
  int tlsPort_ = -1;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning_;
  std::size_t nextIo_ = 0;
  std::atomic<bool> running_ = false;
  std::atomic<bool> stopping_ = false;

  std::mutex sessionsMutex_;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> sessions_;
  std::unordered_map<std::string, int> perClient_;
  int overCap_ = 0;  // sessions of sessions_ that are only refused
};

namespace {
// How many connections over a cap are read for a 503 at once; more are
// closed at once.
constexpr int kOverCapAtOnce = 256;
}  // namespace

// What the server knows of one connection: its thread, and how to stop it.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(LeaderboardServer::Impl& server, asio::io_context& io, std::string client, bool overCap)
      : server_(server), io_(io), client_(std::move(client)), overCap_(overCap) {}
  virtual ~Connection() { server_.forget(this, client_, overCap_); }
  asio::io_context& io() { return io_; }
  // The server stops: an idle connection closes now, a busy one after its reply.
  virtual void stop() = 0;

 protected:
  LeaderboardServer::Impl& server_;
  asio::io_context& io_;
  std::string client_;
  const bool overCap_;  // only read for its request header, answered 503 and closed
};

// One connection over `Stream` (plain TCP or TLS over it): read a request
// header, check it, read its body, have the routes answer it (asked on this
// thread, or on a worker when answering may hold the thread), write the
// reply; again while kept alive. Every handshake, read and write has a
// deadline; a connection past it is closed, and reset when its reply was
// under way, so that no part of it stays queued in the kernel.
// A connection over a cap of connections is only read for its request
// header, answered 503 and closed.
template <class Stream>
class Session : public Connection {
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

 public:
  // `socket` belongs to `io`, whose one thread runs everything of the
  // session. `tls`: the TLS context of a TLS session. `redirects`: every
  // request is answered with a redirect to the server's TLS port.
  // `peer`: the address the connection comes from; `fromProxy`: a trusted
  // proxy's, which may say whom it forwards.
  Session(LeaderboardServer::Impl& server, asio::io_context& io, tcp::socket socket, std::string client, bool overCap,
          std::shared_ptr<asio::ssl::context> tls, bool redirects, IpAddress peer, bool fromProxy)
      : Connection(server, io, client, overCap),
        tls_(std::move(tls)),
        stream_(streamOver(std::move(socket), tls_.get())),
        pause_(io),
        redirects_(redirects),
        address_(peer),
        addressKey_(std::move(client)),
        fromProxy_(fromProxy) {}

  void start() {
    if (fromProxy_ && server_.proxies().proxyProtocol) return readProxyHeader();
    begin();
  }

  void stop() override {
    closing_ = true;
    if (state_ == State::waiting) close();
  }

 private:
  enum class State { waiting, reading, answering, writing, closing };
  // How long a connection over a cap has to send its request header.
  static constexpr std::chrono::milliseconds kOverCapTime{1000};

  static Stream streamOver(tcp::socket socket, asio::ssl::context* tls) {
    if constexpr (kTls) {
      return Stream(std::move(socket), *tls);
    } else {
      return Stream(std::move(socket));
    }
  }
  std::shared_ptr<Session> self() { return std::static_pointer_cast<Session>(shared_from_this()); }

  std::chrono::milliseconds firstHeaderTime() const {
    return overCap_ ? std::min(server_.limits().headerTime, kOverCapTime) : server_.limits().headerTime;
  }

  // The TLS handshake (over what is read already), then the first request.
  void begin() {
    auto time = firstHeaderTime();
    if constexpr (kTls) {
      lowest().expires_after(time);
      stream_.async_handshake(asio::ssl::stream_base::server, buffer_.data(), [self = self(), time](error_code error,
                                                                                                     std::size_t used) {
        self->buffer_.consume(used);
        if (error) return self->close();
        self->readHeader(time);
      });
    } else {
      readHeader(time);
    }
  }

  // A trusted proxy's connection under the PROXY protocol starts with its
  // header, which names the client (within the first header's deadline); a
  // connection without one is closed. What follows it is the connection's
  // own (TLS or HTTP) and stays in the buffer.
  void readProxyHeader() {
    lowest().expires_after(firstHeaderTime());
    auto bytes = buffer_.data();
    ProxyHeader header = parseProxyHeader({static_cast<const char*>(bytes.data()), bytes.size()});
    if (header.state == ProxyHeader::State::invalid) return close();
    if (header.state == ProxyHeader::State::complete) {
      buffer_.consume(header.length);
      if (header.source) {
        address_ = *header.source;
        addressKey_ = keyOf(address_);
      }
      return begin();
    }
    std::size_t room = std::min<std::size_t>(kMostProxyHeader, buffer_.max_size() - buffer_.size());
    lowest().async_read_some(buffer_.prepare(room), [self = self()](error_code error, std::size_t got) {
      self->buffer_.commit(got);
      if (error) return self->close();
      self->readProxyHeader();
    });
  }

  // The client a request comes from: the connection's address, or, from a
  // trusted proxy, the one its X-Forwarded-For names.
  std::string clientOf(const http::request<http::string_body>& message) const {
    const ProxySettings& proxies = server_.proxies();
    if (proxies.trusted.empty() || !proxies.trusted.trusts(address_)) return addressKey_;
    std::string forwardedFor;
    for (auto [field, end] = message.equal_range("X-Forwarded-For"); field != end; ++field) {
      if (!forwardedFor.empty()) forwardedFor += ',';
      forwardedFor += view(field->value());
    }
    return keyOf(forwardedClient(proxies.trusted, address_, forwardedFor));
  }
  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

  void readHeader(std::chrono::milliseconds time) {
    if (closing_) return close();
    state_ = State::waiting;
    requestClient_ = addressKey_;  // until its header names another
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(kMaxBody);
    lowest().expires_after(time);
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
    stream_.async_read_some(buffer_.prepare(room), [self = self(), headerOnly, then](error_code error, std::size_t got) {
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
      lowest().expires_after(server_.limits().bodyTime);
      return http::async_write(stream_, *continue_, [self = self()](error_code error, std::size_t) {
        if (error) return self->close();
        self->readBody();
      });
    }
    readBody();
  }

  void readBody() {
    lowest().expires_after(server_.limits().bodyTime);
    parse(false, [](Session& self, error_code error) {
      if (error) return self.refuseUnread(error);
      self.answer();
    });
  }

  // A read that failed: say why when the client can still hear it. A client
  // gone, or one that stopped halfway, gets nothing and nothing is done.
  void refuseUnread(error_code error) {
    if (overCap_) return close();
    received_ = std::chrono::steady_clock::now();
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
    requestClient_ = clientOf(message);
    Request request{view(message.method_string()),
                    pathOf(view(message.target())),
                    view(message[http::field::content_type]),
                    view(message[http::field::accept_encoding]),
                    message.body(),
                    requestClient_,
                    view(message[http::field::if_none_match]),
                    view(message[http::field::if_modified_since]),
                    view(message[http::field::range]),
                    view(message[http::field::if_range])};
    bool head = message.method() == http::verb::head;
    bool keepAlive = message.keep_alive() && ++served_ < server_.limits().requestsPerConnection;
    // A client past its rate of requests is told to wait, and its next
    // request is not read before then, so that a flood costs no more than
    // its rate and a refusal a second on each connection.
    if (!server_.requests().take(requestClient_)) {
      if (Metrics* metrics = server_.metrics()) metrics->refused(Metrics::Refusal::requestRate);
      pauseNext_ = true;
      Response response = textResponse(429, "too many requests from this address; try again later");
      response.headers.emplace_back("Retry-After", "1");
      return write(std::move(response), head, keepAlive);
    }
    if (redirects_) return write(redirect(request.target, view(message[http::field::host])), head, keepAlive);
    // The reply comes back to this thread (at once, or from a thread of
    // the store's or a worker), which must not run out of work meanwhile.
    // The session and the hold on the loop go back with it, so that the
    // session ends on its own thread while the server runs, never on a
    // store's thread after the loop ran out of work.
    Routes::Answered reply = [self = self(), head, keepAlive,
                              hold = asio::make_work_guard(io_)](Response response) mutable {
      asio::io_context& io = self->io_;
      asio::dispatch(io, [self = std::move(self), hold = std::move(hold), response = std::move(response), head,
                          keepAlive]() mutable { self->write(std::move(response), head, keepAlive); });
    };
    const Routes& routes = server_.routes();
    if (!routes.mayWait(request)) return routes.answer(request, std::move(reply));
    // A request that may hold its thread goes to a worker, so that this
    // thread goes on with its other connections.
    asio::post(server_.workers(), [self = self(), request, reply = std::move(reply)]() mutable {
      self->server_.routes().answer(request, std::move(reply));
    });
  }

  // The same target over HTTPS, on the server's TLS port.
  Response redirect(std::string_view target, std::string_view host) {
    error_code error;
    auto local = lowest().socket().local_endpoint(error).address();
    int port = server_.tlsPort();
    Response response = textResponse(301, "moved to https");
    response.headers.emplace_back("Location", "https://" + redirectHost(host, local) +
                                                  (port == 443 ? "" : ":" + std::to_string(port)) +
                                                  (target.starts_with('/') ? std::string(target) : "/"));
    return response;
  }

  void refuse(int status, std::string reason) {
    write(textResponse(status, std::move(reason)), false, false);
  }

  void write(Response response, bool head, bool keepAlive) {
    state_ = State::writing;
    count(response);
    keepAlive = keepAlive && !closing_;
    std::uint64_t size = response.file ? response.file->length : response.body ? response.body->size() : 0;
    reply_ = {};
    reply_.version(parser_->get().version());
    reply_.result(static_cast<unsigned>(response.status));
    reply_.set(http::field::date, httpDate());
    reply_.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) reply_.set(name, value);
    if constexpr (kTls) reply_.set(http::field::strict_transport_security, kStrictTransport);
    if (!head) reply_.body() = {std::move(response.body), std::move(response.file)};
    if (response.status != 304) reply_.content_length(size);
    reply_.keep_alive(keepAlive);
    lowest().expires_after(server_.limits().writeTime +
                           std::chrono::seconds(size / std::max<std::size_t>(1, server_.limits().writeRate)));
    resetOnClose(true);
    http::async_write(stream_, reply_, [self = self(), keepAlive](error_code error, std::size_t) {
      self->reply_.body() = {};
      if (error) return self->close();
      self->resetOnClose(false);
      if (!keepAlive) return self->closeAfterReply();
      if (self->pauseNext_) return self->pauseThenReadHeader();
      self->readHeader(self->server_.limits().keepAliveTime);
    });
  }

  // The reply in the metrics and the access log.
  void count(const Response& response) {
    Metrics* metrics = server_.metrics();
    AccessLog* log = server_.log();
    if (!metrics && !log) return;
    auto took = std::chrono::steady_clock::now() - received_;
    std::string_view operation = response.operation.empty() ? "other" : response.operation;
    if (metrics) {
      metrics->request(operation, response.status, took);
      // Refusals of the routes (the HTTP layer counts its own).
      bool leaderboard = operation != "file" && operation != "other";
      if (leaderboard && response.status == 429) metrics->refused(Metrics::Refusal::submissionRate);
      if (leaderboard && response.status == 503) metrics->refused(Metrics::Refusal::storeUnavailable);
    }
    if (log) log->write(requestClient_, operation, response.status, took);
  }

  // After a refusal for the rate: the next request waits out its
  // Retry-After, give or take half of it. The spread keeps a flood's
  // connections, refused together, from coming back together: they take
  // the tokens that come one at a time, not all in a burst that would hold
  // up everyone else's replies each second.
  void pauseThenReadHeader() {
    pauseNext_ = false;
    state_ = State::waiting;
    thread_local std::minstd_rand random{std::random_device{}()};
    auto half = std::chrono::duration_cast<std::chrono::milliseconds>(kPauseAfterRefusal) / 2;
    pause_.expires_after(half + std::chrono::milliseconds(random() % (2 * half.count() + 1)));
    pause_.async_wait([self = self()](error_code error) {
      if (error || self->closing_) return self->close();
      self->readHeader(self->server_.limits().keepAliveTime);
    });
  }

  // Whether closing the socket resets the connection (dropping what is
  // still queued to send) rather than ending it after the queue.
  void resetOnClose(bool reset) {
    error_code ignored;
    lowest().socket().set_option(asio::socket_base::linger(reset, 0), ignored);
  }

  // Ends the sending side (over TLS with its close notice) and reads what
  // the client still sends for a moment, so that the reply reaches it
  // before the connection goes.
  void closeAfterReply() {
    state_ = State::closing;
    lowest().expires_after(kDrainTime);
    if constexpr (kTls) {
      stream_.async_shutdown([self = self()](error_code) { self->close(); });
    } else {
      error_code ignored;
      lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      drain();
    }
  }

  void drain() {
    lowest().async_read_some(asio::buffer(drained_), [self = self()](error_code error, std::size_t) {
      if (error) return self->close();
      self->drain();
    });
  }

  void close() {
    state_ = State::closing;
    error_code ignored;
    pause_.cancel();
    lowest().socket().close(ignored);
  }

  static constexpr std::chrono::seconds kPauseAfterRefusal{1};

  std::shared_ptr<asio::ssl::context> tls_;  // kept while the session lives
  Stream stream_;
  asio::steady_timer pause_;
  bool redirects_;
  beast::flat_buffer buffer_{kMaxHeader + kMaxBody};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  http::response<ReplyBody> reply_;
  std::array<char, 4096> drained_;
  std::chrono::steady_clock::time_point received_;  // when the request's header was in
  IpAddress address_;          // the connection's client: its peer, or whom its PROXY header names
  std::string addressKey_;     // its key (keyOf())
  std::string requestClient_;  // the key of the client of the request in hand
  const bool fromProxy_;       // its peer is a trusted proxy
  State state_ = State::waiting;
  int served_ = 0;
  bool closing_ = false;
  bool pauseNext_ = false;
};

int LeaderboardServer::Impl::bind(const std::string& address, int port, bool redirects) {
  error_code error;
  auto ip = asio::ip::make_address(address, error);
  if (error || port < 0 || port > 65535 || (redirects && tlsPort_ < 0)) return -1;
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
  bool tls = !redirects && tls_;
  if (tls) tlsPort_ = bound;
  listeners_.push_back(std::make_unique<Listener>(Listener{std::move(acceptor), tls, redirects, std::nullopt}));
  return bound;
}

void LeaderboardServer::Impl::serveTls(const TlsFiles& files) {
  auto loaded = loadTls(files);
  std::lock_guard lock(tlsMutex_);
  tlsFiles_ = files;
  tls_ = std::move(loaded);
}

void LeaderboardServer::Impl::reloadTls() {
  TlsFiles files;
  {
    std::lock_guard lock(tlsMutex_);
    if (!tls_) throw std::runtime_error("the server serves no TLS");
    files = tlsFiles_;
  }
  serveTls(files);
}

bool LeaderboardServer::Impl::run() {
  if (listeners_.empty()) return false;
  if (stopping_) return true;
  for (auto& io : io_) keepRunning_.push_back(asio::make_work_guard(*io));
  for (auto& listener : listeners_) asio::post(*io_[0], [this, &listener = *listener] { accept(listener); });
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
  for (auto& listener : listeners_) {
    listener->acceptor.close(ignored);
    if (listener->pause) listener->pause->cancel();
  }
  // Taken out under the lock, told to stop outside it: a session may close
  // on its thread meanwhile, and the last reference to it then goes here,
  // where its destructor takes the lock to forget it.
  std::vector<std::shared_ptr<Connection>> open;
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

void LeaderboardServer::Impl::accept(Listener& listener) {
  if (stopping_) return;
  asio::io_context& target = *io_[nextIo_++ % io_.size()];
  listener.acceptor.async_accept(target, [this, &target, &listener](error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || stopping_) return;
    if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space) {
      // Out of descriptors: wait for some to close rather than spin.
      listener.pause.emplace(*io_[0], 50ms);
      listener.pause->async_wait([this, &listener](error_code) { accept(listener); });
      return;
    }
    if (!error) admit(target, std::move(socket), listener);
    accept(listener);
  });
}

// Takes a new connection unless the server or its client is at its cap.
void LeaderboardServer::Impl::admit(asio::io_context& io, tcp::socket socket, const Listener& listener) {
  error_code error;
  auto peer = socket.remote_endpoint(error);
  if (error) return;
  std::string client = keyOf(peer.address());
  // A trusted proxy carries many clients: only the cap in all holds it.
  const bool fromProxy = proxies_.trusted.trusts(peer.address());
  std::shared_ptr<asio::ssl::context> tls;
  if (listener.tls) {
    std::lock_guard lock(tlsMutex_);
    tls = tls_;
  }
  std::shared_ptr<Session<TlsStream>> secure;
  std::shared_ptr<Session<PlainStream>> plain;
  {
    std::lock_guard lock(sessionsMutex_);
    static int none = 0;
    int& fromClient = fromProxy ? none : perClient_[client];
    bool overCap = static_cast<int>(sessions_.size()) - overCap_ >= limits_.connections ||
                   (!fromProxy && fromClient >= limits_.connectionsPerAddress);
    if (overCap) {
      if (metrics_)
        metrics_->refused(fromClient >= limits_.connectionsPerAddress ? Metrics::Refusal::clientConnections
                                                                      : Metrics::Refusal::connections);
      if (!fromProxy && fromClient == 0) perClient_.erase(client);
      if (overCap_ >= kOverCapAtOnce) {
        if (metrics_) metrics_->refused(Metrics::Refusal::closedAtOnce);
        return;  // the socket closes as it goes
      }
      ++overCap_;
    } else if (!fromProxy) {
      ++fromClient;
    }
    socket.set_option(tcp::no_delay(true), error);
    std::shared_ptr<Connection> session;
    if (tls) {
      session = secure =
          std::make_shared<Session<TlsStream>>(*this, io, std::move(socket), client, overCap, tls, false, peer.address(),
                                               fromProxy);
    } else {
      session = plain = std::make_shared<Session<PlainStream>>(*this, io, std::move(socket), client, overCap,
                                                               nullptr, listener.redirects, peer.address(), fromProxy);
    }
    sessions_.emplace(session.get(), session);
  }
  if (secure) asio::post(io, [secure] { secure->start(); });
  if (plain) asio::post(io, [plain] { plain->start(); });
}

void LeaderboardServer::Impl::forget(Connection* session, const std::string& client, bool overCap) {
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
int LeaderboardServer::bind(const std::string& address, int port) { return impl_->bind(address, port, false); }
void LeaderboardServer::serveTls(const TlsFiles& files) { impl_->serveTls(files); }
void LeaderboardServer::reloadTls() { impl_->reloadTls(); }
int LeaderboardServer::bindRedirect(const std::string& address, int port) { return impl_->bind(address, port, true); }
bool LeaderboardServer::run() { return impl_->run(); }
void LeaderboardServer::stop() { impl_->stop(); }
bool LeaderboardServer::running() const { return impl_->running(); }
void LeaderboardServer::observe(Metrics* metrics, AccessLog* log) { impl_->observe(metrics, log); }
void LeaderboardServer::trustProxies(ProxySettings proxies) { impl_->trustProxies(std::move(proxies)); }
std::size_t LeaderboardServer::openConnections() const { return impl_->openConnections(); }

}  // namespace hog::server
