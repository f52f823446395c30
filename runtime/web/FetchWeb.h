// Web requests through the browser's fetch, as the desktop's libcurl service
// makes them: asynchronous, taken once a frame by poll() without waiting,
// only http and https (a relative address is one of the page's own), no
// credentials, the same time limit and body caps, and the same results (a
// reply outside 2xx, a transfer cut at its cap or a time-out is status -1
// with whatever arrived). The requests themselves run in FetchWeb.js;
// pictures are decoded by the browser, off the frame loop (BrowserDecoding.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/Services.h"
#include "runtime/sdl/WebPictures.h"

namespace hog::web {

class FetchWeb : public Web {
 public:

  // Pictures that arrive are registered with the draw layer.
  explicit FetchWeb(sdl::SdlDraw& draw);
  FetchWeb(const FetchWeb&) = delete;
  FetchWeb& operator=(const FetchWeb&) = delete;

  int postForm(const std::string& url, const std::string& body) override;
  int get(const std::string& url) override;
  int loadPicture(const std::string& url) override;
  void poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) override;
  int pending() const override { return static_cast<int>(requests_.size()) + pictures_.pending(); }

 private:
  struct Request {
    int id = 0;
    bool picture = false;
  };
  int start(const std::string& url, const std::string* form, Request request);

  sdl::WebPictures pictures_;
  int nextId_ = 1;
  int nextTicket_ = 1;               // names a request to the browser's side
  std::map<int, Request> requests_;  // by ticket
};

}  // namespace hog::web
