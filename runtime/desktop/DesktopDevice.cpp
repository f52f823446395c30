#include "runtime/desktop/DesktopDevice.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace hog::desktop {

DesktopDevice::~DesktopDevice() { reap(); }

bool DesktopDevice::openUrl(const std::string& url) {
  if (!openable(url)) return false;
  opened_.push_back(url);
  if (launch_) {
    // An argument vector, never a shell: the address is one argument whatever it holds.
    char program[] = "xdg-open";
    std::string address = url;
    char* argv[] = {program, address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
  }
  return true;
}

void DesktopDevice::reap() {
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace hog::desktop
