// Static sites: the files under one folder, served read-only (the promotion
// site at /promo/, the game's web build at /).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hog::server {

// The regular file that `relative` (the decoded request path below the
// site's prefix) names inside `root`, or nothing when the path is absolute,
// holds "..", "." or an empty segment, a backslash or a control character,
// or leads (through symlinks too) outside `root` or to anything but a
// regular file. An empty path, or one ending in "/", names that folder's
// index.html.
std::optional<std::filesystem::path> siteFile(const std::filesystem::path& root, std::string_view relative);

// The content type served for a file, by its extension.
std::string contentType(const std::filesystem::path& file);

// Whether an Accept-Encoding header value takes gzip (by name or "*", with a
// quality above 0).
bool acceptsGzip(std::string_view acceptEncoding);

// One file as sent: its bytes, whole or gzip-compressed.
struct SiteFile {
  std::shared_ptr<const std::string> body;
  std::string type;
  bool gzip = false;
};

class StaticSite {
 public:
  explicit StaticSite(std::filesystem::path root) : root_(std::move(root)) {}

  // The file `relative` names, compressed when the client takes gzip and
  // the file is of a kind that compresses (text, scripts, WebAssembly);
  // nothing when siteFile() finds none or it can't be read.
  std::optional<SiteFile> find(std::string_view relative, bool gzip) const;

 private:
  struct Compressed {
    std::filesystem::file_time_type modified;
    std::uintmax_t size;
    std::shared_ptr<const std::string> body;
  };
  std::shared_ptr<const std::string> compressed(const std::filesystem::path& file,
                                                std::filesystem::file_time_type modified,
                                                const std::string& content) const;

  std::filesystem::path root_;
  // Each compressed file is made once and kept while it is unchanged.
  mutable std::mutex cacheMutex_;
  mutable std::map<std::filesystem::path, Compressed> cache_;
  mutable std::size_t cachedBytes_ = 0;
};

}  // namespace hog::server
