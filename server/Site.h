// Static sites: the files under one folder, served read-only (the promotion
// site at /promo/, the game's web build at /), streamed from the disk with
// the headers that let a browser keep and revalidate them.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Whether an Accept-Encoding header value takes `coding` ("gzip", "br"): by
// name or "*", with a quality above 0.
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// A time as HTTP dates it, in its one form for sending (RFC 9110 5.6.7:
// "Sun, 06 Nov 1994 08:49:37 GMT").
std::string httpDateOf(std::time_t time);

// A file opened for reading, closed with the last reply that reads it.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// How much of a file is read at once: what a reply or a compression holds.
inline constexpr std::size_t kFilePiece = 64 * 1024;

// The bytes [offset, offset + length) of an open file: a reply's body, read
// a piece at a time as the client takes it.
struct FileSlice {
  std::shared_ptr<const OpenFile> file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The request headers a file's reply depends on, beside its path.
struct FileRequest {
  bool head = false;  // HEAD: the headers of a GET, ranges ignored
  std::string_view acceptEncoding, ifNoneMatch, ifModifiedSince, range, ifRange;
};

// A file's reply: 200 with the whole file, 206 with a part, 304 with none,
// 416 with none (the range asked lies past the end).
struct FileReply {
  int status = 200;
  std::string type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<FileSlice> body;  // with 200 and 206
};

class StaticSite {
 public:
  explicit StaticSite(std::filesystem::path root) : root_(std::move(root)) {}
  ~StaticSite();
  StaticSite(const StaticSite&) = delete;
  StaticSite& operator=(const StaticSite&) = delete;

  // The reply to a GET or HEAD of the file `relative` names; nothing when
  // siteFile() finds none or it can't be opened. Its encoding is the
  // client's choice among what there is: brotli from a FILE.br beside the
  // file, else gzip from a FILE.gz beside it or, for a kind that compresses
  // (text, scripts, WebAssembly), made once at its first request and kept
  // on disk while the file is unchanged, else the file itself.
  std::optional<FileReply> reply(std::string_view relative, const FileRequest& request) const;

 private:
  struct Compressed {
    std::string version;  // the file's ETag when it was compressed
    std::shared_future<std::optional<std::filesystem::path>> file;  // nothing: gzip would not be smaller
  };
  std::optional<std::filesystem::path> gzipped(const std::filesystem::path& file,
                                               const std::shared_ptr<const OpenFile>& source,
                                               const std::string& version) const;

  std::filesystem::path root_;
  // The gzip forms made here, in a private folder of the system's temporary
  // folder made at the first and removed with the site.
  mutable std::mutex cacheMutex_;
  mutable std::map<std::filesystem::path, Compressed> cache_;
  mutable std::filesystem::path cacheDir_;
  mutable int cached_ = 0;
};

}  // namespace hog::server
