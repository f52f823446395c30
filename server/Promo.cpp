/*
 * Finds the file on disk that a request path names below a root folder, and picks the content type
 * to serve it with. The path is checked as text first and resolved against the disk second, so
 * containment is judged on the real location.
 */
#include "server/Promo.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace hog::server {

namespace fs = std::filesystem;

std::optional<fs::path> promoFile(const fs::path& root, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' ||
      std::ranges::any_of(relative, [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }))
    return std::nullopt;
  // The bound is <= so that a trailing slash still yields one last part: "a/" gives "a", then an
  // empty part at start 2, and is refused.
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t end = std::min(relative.find('/', start), relative.size());
    std::string_view part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = end + 1;
  }
  std::error_code error;
  fs::path base = fs::canonical(root, error);
  if (error) return std::nullopt;
  fs::path file = fs::canonical(base / fs::path(relative), error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  // Compares whole path components, so a root /srv/promo doesn't take in /srv/promo2/x as a string
  // prefix would.
  auto [baseEnd, fileAt] = std::ranges::mismatch(base, file);
  if (baseEnd != base.end()) return std::nullopt;
  return file;
}

std::string contentType(const fs::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".htm", "text/html; charset=utf-8"}, {".html", "text/html; charset=utf-8"},
      {".png", "image/png"},                {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},              {".txt", "text/plain; charset=utf-8"},
  };
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = kTypes.find(extension);
  return it != kTypes.end() ? it->second : "application/octet-stream";
}

}  // namespace hog::server
