#include "server/Server.h"

#include <sys/socket.h>


namespace hog::server {
namespace {

constexpr const char* kText = "text/plain; charset=utf-8";

bool isForm(const httplib::Request& request) {
  std::string type = request.get_header_value("Content-Type");
  return type.substr(0, type.find(';')) == "application/x-www-form-urlencoded";
}

const char* reasonFor(int status) {
  switch (status) {
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body is larger than 4096 bytes";
    default: return status < 500 ? "bad request" : "server error";
  }
}

}  // namespace

LeaderboardServer::LeaderboardServer(const Protocol& protocol, std::filesystem::path promoRoot,
                                     std::filesystem::path webRoot, int threads)
    : protocol_(protocol), promo_(std::move(promoRoot)), web_(webRoot) {
  http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_.set_payload_max_length(kMaxBody);
  http_.set_keep_alive_max_count(1000);
  // A stop waits for idle keep-alive connections to time out: keep it short.
  http_.set_keep_alive_timeout(1);
  http_.set_tcp_nodelay(true);
  http_.Post(kEndpoint, [this](const auto& request, auto& response) { answerEndpoint(request, response); });
  http_.Get(kEndpoint, [](const auto&, auto& response) { response.status = 405; });
  http_.Get(std::string(kPromoPrefix) + ".*",
            [this](const auto& request, auto& response) { answerSite(promo_, kPromoPrefix, request, response); });
  if (!webRoot.empty())
    http_.Get("/.*", [this](const auto& request, auto& response) { answerSite(web_, "/", request, response); });
  // Every refusal carries a short plain-text reason.
  http_.set_error_handler(httplib::Server::Handler([](const httplib::Request&, httplib::Response& response) {
    if (response.body.empty()) response.set_content(reasonFor(response.status), kText);
  }));
}

int LeaderboardServer::bind(const std::string& address, int port) {
  // This httplib's default socket options share the port (SO_REUSEPORT), so
  // a second server would silently split the requests with the first: ask
  // for SO_REUSEADDR alone. It also listens with a backlog of 5, so that
  // many clients connecting at once get dropped connections (a second's
  // stall, failed requests): keep the socket and widen its backlog.
  http_.set_socket_options([this](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    listeningSocket_ = socket;
  });
  int bound = port == 0 ? http_.bind_to_any_port(address) : (http_.bind_to_port(address, port) ? port : -1);
  if (bound >= 0) ::listen(listeningSocket_, SOMAXCONN);
  return bound;
}

bool LeaderboardServer::run() { return http_.listen_after_bind(); }

void LeaderboardServer::stop() { http_.stop(); }

void LeaderboardServer::answerEndpoint(const httplib::Request& request, httplib::Response& response) const {
  if (!isForm(request)) {
    response.status = 415;
    response.set_content("body must be a form (application/x-www-form-urlencoded)", kText);
    return;
  }
  Reply reply = protocol_.handle(request.body);
  response.status = reply.status;
  response.set_content(reply.text, kText);
}

void LeaderboardServer::answerSite(const StaticSite& site, std::string_view prefix, const httplib::Request& request,
                                   httplib::Response& response) {
  auto file = site.find(std::string_view(request.path).substr(prefix.size()),
                        acceptsGzip(request.get_header_value("Accept-Encoding")));
  if (!file) {
    response.status = 404;
    return;
  }
  if (file->gzip) response.set_header("Content-Encoding", "gzip");
  response.set_header("Vary", "Accept-Encoding");
  // A body given by a provider is sent as it is: httplib compresses no more.
  response.set_content_provider(file->body->size(), file->type.c_str(),
                                [body = file->body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  sink.write(body->data() + offset, length);
                                  return true;
                                });
}

}  // namespace hog::server
