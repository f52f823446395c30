/*
 * Runs the game's web requests on one curl multi handle that moves forward only when poll is
 * called, so nothing here waits for the network. A request is kept in requests_ under its easy
 * handle while its body is gathered, then leaves as a web result or goes on to pictures_. Requests
 * that could not be started wait in failed_, so their ids too are answered through poll.
 */
#include "runtime/desktop/CurlWeb.h"

#include <utility>

#include "runtime/pictures/PictureWorker.h"
#include "runtime/desktop/CurlLibrary.h"

namespace hog::desktop {

CurlWeb::CurlWeb(sdl::SdlDraw& draw) : pictures_(draw, std::make_unique<pictures::PictureWorker>()) {}

CurlWeb::~CurlWeb() {
  // Without a multi handle no transfer was ever started. Otherwise each easy handle is detached
  // before it is freed, and the multi handle goes after them.
  if (!multi_) return;
  for (auto& [easy, request] : requests_) {
    curl_->multi_remove_handle(multi_, easy);
    curl_->easy_cleanup(easy);
  }
  curl_->multi_cleanup(multi_);
  curl_->global_cleanup();
}

// Sets curl up on the first request. triedCurl_ limits this to one attempt, so after a failure
// every later request fails at once.
CURLM* CurlWeb::multi() {
  if (!multi_ && !triedCurl_) {
    triedCurl_ = true;
    curl_ = curlLibrary();
    if (curl_ && curl_->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) multi_ = curl_->multi_init();
    if (curl_ && !multi_) curl_->global_cleanup();
  }
  return multi_;
}

size_t CurlWeb::receive(char* data, size_t size, size_t count, void* userdata) {
  Request& request = *static_cast<Request*>(userdata);
  const size_t n = size * count;
  // Counts what really arrives, as a server need not announce a length. A text body may reach
  // exactly 1048576 bytes; one byte more makes the transfer end in an error that poll sees.
  if (request.body.size() + n > request.limit) {
    request.overLimit = true;
    return 0;  // aborts the transfer
  }
  request.body.append(data, n);
  return n;
}

int CurlWeb::start(const std::string& url, const std::string* form, bool picture, int id) {
  Request request{id, picture, picture ? kMaxPictureBytes : kMaxTextBytes, false, {}};
  CURL* easy = multi() ? curl_->easy_init() : nullptr;
  if (!easy) {
    failed_.push_back(std::move(request));
    return id;
  }
  // curl keeps the address of this entry for receive, so the entry must stay where it is until the
  // transfer is over.
  Request& stored = requests_[easy] = std::move(request);
  curl_->easy_setopt(easy, CURLOPT_URL, url.c_str());
  // easy_setopt is variadic and converts nothing: plain options need a long, hence the L, and the
  // _LARGE ones a curl_off_t.
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs_);
  curl_->easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_->easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(stored.limit));
  curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWeb::receive);
  curl_->easy_setopt(easy, CURLOPT_WRITEDATA, &stored);
  if (form) {
    // The size must be set before the copy, which otherwise stops at the first zero byte. curl
    // copies the form because the caller's string may be gone before the transfer runs.
    curl_->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
    curl_->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form->c_str());
  }
  if (curl_->multi_add_handle(multi_, easy) != CURLM_OK) {
    failed_.push_back(std::move(stored));
    requests_.erase(easy);
    curl_->easy_cleanup(easy);
  }
  return id;
}

int CurlWeb::postForm(const std::string& url, const std::string& body) {
  return start(url, &body, false, nextId_++);
}

int CurlWeb::get(const std::string& url) { return start(url, nullptr, false, nextId_++); }

int CurlWeb::loadPicture(const std::string& url) { return start(url, nullptr, true, pictures_.reserve()); }

void CurlWeb::poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) {
  for (Request& r : failed_) {
    if (r.picture) pictures_.failed(r.id, images);
    else results.push_back({r.id, -1, 0, ""});
  }
  failed_.clear();
  // Runs before the transfers are read, so a picture body that arrives below reaches images in a
  // later poll at the earliest.
  pictures_.poll(images);
  // Also keeps curl_ and multi_ from being used while they are null, since a stored request means
  // both exist.
  if (requests_.empty()) return;

  int running = 0;
  curl_->multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    long code = 0;
    curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // curl counts a 404 as a completed transfer, so the code is checked as well; that answer gets
    // status -1, httpStatus 404 and its body.
    const bool ok = msg->data.result == CURLE_OK && code >= 200 && code < 300;
    // The request is taken out before its handle is freed. msg must not be read after
    // multi_remove_handle, which is why ok and easy were worked out above.
    Request request = std::move(requests_[easy]);
    requests_.erase(easy);
    curl_->multi_remove_handle(multi_, easy);
    curl_->easy_cleanup(easy);
    if (request.picture) {
      if (ok) pictures_.arrived(request.id, std::move(request.body));
      else pictures_.failed(request.id, images);
    } else {
      results.push_back({request.id, ok ? 0 : -1, static_cast<int>(code), std::move(request.body)});
    }
  }
}

}  // namespace hog::desktop
