// The device in a browser: store and web addresses open in a new tab (the
// same schemes as on a desktop, anything else refused); whether it runs iOS
// is a setting (the page tells it from the browser).
#pragma once

#include <string>

#include "runtime/Services.h"

namespace hog::web {

class BrowserDevice : public Device {
 public:
  explicit BrowserDevice(bool isIos) : ios_(isIos) {}

  bool openUrl(const std::string& url) override;
  bool isIos() const override { return ios_; }

 private:
  bool ios_;
};

}  // namespace hog::web
