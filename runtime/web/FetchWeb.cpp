/*
 * Starts requests through the browser's fetch and sorts the finished ones into text results and
 * pictures. Each request gets a ticket for the browser's side besides the id the game sees: text
 * ids come from nextId_ and picture ids from pictures_, so the two series could coincide, while
 * tickets do not. poll maps a ticket back to its request.
 */
#include "runtime/web/FetchWeb.h"

#include <cstdlib>

#include "runtime/web/BrowserDecoding.h"

extern "C" {
// FetchWeb.js
void hog_fetch_start(int ticket, const char* url, const char* body, int bodyBytes, int hasBody, int maxBytes,
                     int timeoutMs);
unsigned char* hog_fetch_take(int* ticket, int* ok, int* httpStatus, int* bytes);
}

namespace hog::web {

FetchWeb::FetchWeb(sdl::SdlDraw& draw) : pictures_(draw, std::make_unique<BrowserDecoding>()) {}

int FetchWeb::start(const std::string& url, const std::string* form, Request request) {
  const int ticket = nextTicket_++;
  requests_[ticket] = request;
  const size_t limit = request.picture ? kMaxPictureBytes : kMaxTextBytes;
  hog_fetch_start(ticket, url.c_str(), form ? form->data() : nullptr, form ? static_cast<int>(form->size()) : 0,
                  form != nullptr, static_cast<int>(limit), static_cast<int>(kTimeoutMs));
  return request.id;
}

int FetchWeb::postForm(const std::string& url, const std::string& body) {
  return start(url, &body, {nextId_++, false});
}

int FetchWeb::get(const std::string& url) { return start(url, nullptr, {nextId_++, false}); }

int FetchWeb::loadPicture(const std::string& url) { return start(url, nullptr, {pictures_.reserve(), true}); }

void FetchWeb::poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) {
  int ticket = 0, ok = 0, httpStatus = 0, bytes = 0;
  // Null means nothing more has finished, so an empty reply still needs a non-null buffer.
  while (unsigned char* data = hog_fetch_take(&ticket, &ok, &httpStatus, &bytes)) {
    std::string body(reinterpret_cast<const char*>(data), static_cast<size_t>(bytes));
    std::free(data);
    const auto found = requests_.find(ticket);
    if (found == requests_.end()) continue;
    // Copied, since the erase below destroys the map's entry.
    const Request request = found->second;
    requests_.erase(found);
    if (!request.picture) results.push_back({request.id, ok ? 0 : -1, httpStatus, std::move(body)});
    else if (ok) pictures_.arrived(request.id, std::move(body));
    else pictures_.failed(request.id, images);
  }
  // Polled after the loop, so pictures that arrived in this call are already handed over.
  pictures_.poll(images);
}

}  // namespace hog::web
