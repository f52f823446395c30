#include "runtime/web/BrowserDevice.h"

#include <emscripten.h>

// A new tab that cannot reach back into the game's page.
EM_JS(void, hog_open_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });

namespace hog::web {

bool BrowserDevice::openUrl(const std::string& url) {
  if (!openable(url)) return false;
  hog_open_tab(url.c_str());
  return true;
}

}  // namespace hog::web
