// libcurl, loaded the first time the game goes on the web instead of when
// the program starts: the library and the thirty others it brings (TLS,
// HTTP/2, Kerberos, LDAP, ...) take longer to load than a whole SDL
// program takes to draw its first frame, and a session may never need them.
#pragma once

#include <curl/curl.h>

namespace hog::desktop {

// The functions the game calls, by libcurl's names without the curl_ prefix.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_global_cleanup) global_cleanup;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
};

// Loaded on the first call and kept for the program; nullptr when libcurl
// (or one of these functions) cannot be found, every later call too.
const CurlLibrary* curlLibrary();

}  // namespace hog::desktop
