/*
 * Checks an address against a short list of schemes, records it and, when launching is on, hands
 * it to xdg-open as a child process whose pid is kept until reap() collects it.
 */
#include "runtime/sdl/DesktopDevice.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace hog::sdl {

bool DesktopDevice::allowed(const std::string& url) {
  static const char* const kSchemes[] = {"http", "https", "market", "amzn", "itms-apps"};
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  // A space, control character or byte beyond ASCII refuses the whole address, so such characters
  // must arrive percent-encoded.
  const bool printable = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
  return printable && std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) { return scheme == s; });
}

DesktopDevice::~DesktopDevice() { reap(); }

bool DesktopDevice::openUrl(const std::string& url) {
  if (!allowed(url)) return false;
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
  // waitpid gives 0 while the child still runs, so its pid stays for a later call; a collected
  // child or an error drops it, without blocking.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace hog::sdl
