// The device on a desktop: store and web addresses go to the desktop's
// opener (xdg-open, in window mode), every opened address is recorded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog::desktop {

class DesktopDevice : public Device {
 public:
  // launch: hand addresses to xdg-open (window mode); else only record them.
  DesktopDevice(bool isIos, bool launch) : ios_(isIos), launch_(launch) {}
  ~DesktopDevice() override;

  const std::vector<std::string>& opened() const { return opened_; }
  // Called by the platform once a frame: collects the openers that finished.
  void reap();

  bool openUrl(const std::string& url) override;
  bool isIos() const override { return ios_; }

 private:
  bool ios_, launch_;
  std::vector<std::string> opened_;
  std::vector<pid_t> children_;
};

}  // namespace hog::desktop
