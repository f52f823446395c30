// Asynchronous HTTP over libcurl's multi interface, advanced once a frame by
// poll() without waiting. Only http and https (redirects too, at most 3), no
// proxy, a total time limit, and a cap on the body size. Pictures are
// decoded off the frame loop (WebPictures.h). libcurl itself is loaded at
// the first request (CurlLibrary.h); without it every request fails.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/Services.h"
#include "runtime/sdl/WebPictures.h"

typedef void CURLM;
typedef void CURL;

namespace hog::sdl {
class SdlDraw;
}

namespace hog::desktop {

struct CurlLibrary;

class CurlWeb : public Web {
 public:

  // Pictures that arrive are registered with the draw layer.
  explicit CurlWeb(sdl::SdlDraw& draw);
  ~CurlWeb() override;
  CurlWeb(const CurlWeb&) = delete;
  CurlWeb& operator=(const CurlWeb&) = delete;

  // For requests made from now on.
  void setTimeoutMs(long ms) { timeoutMs_ = ms; }

  int postForm(const std::string& url, const std::string& body) override;
  int get(const std::string& url) override;
  int loadPicture(const std::string& url) override;
  void poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) override;
  int pending() const override {
    return static_cast<int>(requests_.size() + failed_.size()) + pictures_.pending();
  }

 private:
  struct Request {
    int id = 0;
    bool picture = false;
    size_t limit = 0;
    bool overLimit = false;
    std::string body;
  };
  // The multi handle, made at the first request (libcurl is loaded then); null without libcurl.
  CURLM* multi();
  int start(const std::string& url, const std::string* form, bool picture, int id);
  static size_t receive(char* data, size_t size, size_t count, void* request);

  sdl::WebPictures pictures_;
  const CurlLibrary* curl_ = nullptr;
  bool triedCurl_ = false;
  CURLM* multi_ = nullptr;
  long timeoutMs_ = kTimeoutMs;
  int nextId_ = 1;
  std::map<CURL*, Request> requests_;
  std::vector<Request> failed_;  // could not even start; reported at the next poll
};

}  // namespace hog::desktop
