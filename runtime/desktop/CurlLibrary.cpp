/*
 * Finds libcurl at run time and fills a table with the functions the game calls, so callers go
 * through the table instead of linking to the library. The table is handed out complete or not at
 * all, which lets a caller test one pointer and then use every entry.
 */
#include "runtime/desktop/CurlLibrary.h"

#include <SDL_loadso.h>

namespace hog::desktop {
namespace {

// The names libcurl's runtime package gives it.
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl.4.dylib", "libcurl.dll"};

// F is deduced from the table's field, so the cast yields the signature declared in curl's own
// header.
template <class F>
bool find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return out != nullptr;
}

CurlLibrary* load() {
  void* library = nullptr;
  for (const char* name : kNames)
    if ((library = SDL_LoadObject(name))) break;
  if (!library) return nullptr;
  static CurlLibrary curl;  // the library stays loaded with the program
  const bool complete =
      find(library, "curl_global_init", curl.global_init) && find(library, "curl_global_cleanup", curl.global_cleanup) &&
      find(library, "curl_easy_init", curl.easy_init) && find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
      find(library, "curl_easy_setopt", curl.easy_setopt) && find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
      find(library, "curl_multi_init", curl.multi_init) && find(library, "curl_multi_cleanup", curl.multi_cleanup) &&
      find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
      find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
      find(library, "curl_multi_perform", curl.multi_perform) &&
      find(library, "curl_multi_info_read", curl.multi_info_read);
  if (complete) return &curl;
  // Reached when a function was not found; the partly filled table is not handed out, so nothing
  // points into the unloaded library.
  SDL_UnloadObject(library);
  return nullptr;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  // The static's initialiser runs once, so a failed search is remembered as nullptr and not
  // repeated.
  static const CurlLibrary* loaded = load();
  return loaded;
}

}  // namespace hog::desktop
