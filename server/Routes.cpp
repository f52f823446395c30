/*
 * Sorts each request by its path, cut at the first "?", and by method and media type. A form
 * POSTed to the endpoint goes to the protocol, whose reply may come later; everything else is
 * answered on the calling thread from fixed texts or one of the two sites. Both ways end in a
 * Response handed to the same callback, so the caller needn't know which was taken. The routes
 * change no state of their own while answering.
 */
#include "server/Routes.h"

#include <algorithm>
#include <cctype>

namespace hog::server {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Media types are case-insensitive (RFC 9110 8.3.1).
bool isForm(std::string_view contentType) {
  // Parameters are cut off first: "Application/X-WWW-Form-Urlencoded ; charset=utf-8" still counts
  // as a form. Without a ";" find gives npos and substr keeps the whole value.
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  return type.size() == kForm.size() && std::equal(type.begin(), type.end(), kForm.begin(), [](char a, char b) {
           // Only the request's side is lowered, so kForm must stay in lower case.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

Response methodNotAllowed(const char* allowed) {
  Response response = textResponse(405, "method not allowed");
  response.headers.emplace_back("Allow", allowed);
  return response;
}

}  // namespace

Response textResponse(int status, std::string text) {
  Response response;
  response.status = status;
  response.body = std::make_shared<const std::string>(std::move(text));
  return response;
}

std::optional<std::string> decodePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // Both digits must lie inside the path: "%4" at its end gives -1 here, and the low digit is
    // then never read.
    int high = i + 2 < path.size() ? hexDigit(path[i + 1]) : -1;
    int low = high >= 0 ? hexDigit(path[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    // For "%41" this is 4 * 16 + 1 = 65, "A". The result isn't decoded again, so "%2541" gives
    // "%41".
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

Routes::Routes(const Protocol& protocol, std::filesystem::path promo, std::filesystem::path web)
    : protocol_(protocol), promo_(std::move(promo)) {
  if (!web.empty()) web_.emplace(std::move(web));
}

void Routes::answer(const Request& request, Answered answered) const {
  std::string_view path = request.target.substr(0, request.target.find('?'));
  if (path != wire::kEndpoint || request.method != "POST" || !isForm(request.contentType))
    return answered(answerOther(request));
  protocol_.handle(request.body, request.client, [answered = std::move(answered)](Reply reply) {
    Response response = textResponse(reply.status, std::move(reply.text));
    response.operation = reply.operation;
    // Set here so that a refusal from the protocol tells the client when to retry, in seconds.
    if (reply.status == 429 || reply.status == 503) response.headers.emplace_back("Retry-After", "1");
    answered(std::move(response));
  });
}

// What is answered without the store: the sites, and the endpoint's refusals.
Response Routes::answerOther(const Request& request) const {
  if (!request.target.starts_with('/')) return textResponse(400, "request target is not a path");
  std::string_view path = request.target.substr(0, request.target.find('?'));
  bool reads = request.method == "GET" || request.method == "HEAD";
  // The endpoint's path exactly as the game sends it: no other spelling.
  if (path == wire::kEndpoint) {
    if (request.method != "POST") return methodNotAllowed("POST");
    // A POST gets here only when isForm() turned it down in answer().
    return textResponse(415, "body must be a form (application/x-www-form-urlencoded)");
  }
  bool promo = path.starts_with(kPromoPrefix);
  // Comes before the method check: without a web build, a POST to "/x" gets 404, not 405.
  if (!promo && !web_) return textResponse(404, "not found");
  if (!reads) return methodNotAllowed("GET, HEAD");
  // The query was cut before decoding, so an escaped "?" (%3F) stays part of the file's name.
  auto relative = decodePath(path.substr(promo ? kPromoPrefix.size() : 1));
  if (!relative) return textResponse(400, "bad %-escape in the path");
  return answerSite(promo ? promo_ : *web_, *relative, request);
}

bool Routes::mayWait(const Request& request) const {
  // Must cut the path as answer() does, or a file could be read on a connection's thread.
  return request.target.substr(0, request.target.find('?')) != wire::kEndpoint;
}

Response Routes::answerSite(const StaticSite& site, std::string_view relative, const Request& request) const {
  auto file = site.reply(relative, {request.method == "HEAD", request.acceptEncoding, request.ifNoneMatch,
                                    request.ifModifiedSince, request.range, request.ifRange});
  if (!file) return textResponse(404, "not found");
  // A 416 carries a short text and keeps the plain-text type, not the file's.
  Response response = file->status == 416 ? textResponse(416, "range not satisfiable") : Response{};
  response.status = file->status;
  response.operation = "file";
  if (file->status != 416) response.contentType = file->type;
  response.file = std::move(file->body);
  response.headers = std::move(file->headers);
  return response;
}

}  // namespace hog::server
