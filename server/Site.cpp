/*
 * Turns a request path into the bytes to send. StaticSite::find() has siteFile() confine the path
 * to the root, reads the file whole on each call, and for kinds that compress asks compressed()
 * for a gzip form kept from earlier calls. That cache is the only state that changes, guarded by
 * cacheMutex_; bodies are shared pointers, so an entry can be dropped while a reply still holds
 * its bytes.
 */
#include "server/Site.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace hog::server {

namespace fs = std::filesystem;

namespace {

struct Kind {
  const char* type;
  bool compresses;  // worth gzip: text and code, not pictures or sounds
};

// Goes by the last extension, in lower case: "A.PNG" is looked up as .png, and an unknown or
// absent extension gives kOther. The result refers to a static, so it outlives the call.
const Kind& kindOf(const fs::path& file) {
  static const std::map<std::string, Kind> kKinds = {
      {".htm", {"text/html; charset=utf-8", true}},
      {".html", {"text/html; charset=utf-8", true}},
      {".txt", {"text/plain; charset=utf-8", true}},
      {".css", {"text/css; charset=utf-8", true}},
      {".js", {"text/javascript; charset=utf-8", true}},
      {".mjs", {"text/javascript; charset=utf-8", true}},
      {".json", {"application/json", true}},
      {".map", {"application/json", true}},
      {".webmanifest", {"application/manifest+json", true}},
      {".wasm", {"application/wasm", true}},
      {".data", {"application/octet-stream", true}},  // the web build's packed asset folder
      {".svg", {"image/svg+xml", true}},
      {".ico", {"image/x-icon", true}},
      {".png", {"image/png", false}},
      {".jpg", {"image/jpeg", false}},
      {".jpeg", {"image/jpeg", false}},
      {".gif", {"image/gif", false}},
      {".webp", {"image/webp", false}},
      {".ogg", {"audio/ogg", false}},
      {".wav", {"audio/wav", false}},
      {".mp3", {"audio/mpeg", false}},
      {".ttf", {"font/ttf", false}},
      {".otf", {"font/otf", false}},
      {".woff", {"font/woff", false}},
      {".woff2", {"font/woff2", false}},
  };
  static const Kind kOther{"application/octet-stream", false};
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = kKinds.find(extension);
  return it != kKinds.end() ? it->second : kOther;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// `content` in gzip form, or nothing when zlib fails.
std::optional<std::string> gzip(const std::string& content) {
  z_stream stream{};
  // 15 is the largest window; the added 16 asks for a gzip header and trailer in place of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // deflateBound() allows for the worst case, so that the single Z_FINISH call below has room to
  // end the stream.
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  // The limit of 64 MiB that find() applies keeps the size within uInt.
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

// Compressed files kept in memory at most; a file above the single limit is
// always sent whole.
constexpr std::size_t kMaxCachedBytes = 256u << 20;
constexpr std::uintmax_t kMaxCompressedFile = 64u << 20;

}  // namespace

std::optional<fs::path> siteFile(const fs::path& root, std::string_view relative) {
  std::string path(relative);
  if (path.empty() || path.back() == '/') path += "index.html";
  // A leading "/" must be refused, since joining an absolute path to base would replace base.
  if (path.front() == '/' ||
      std::ranges::any_of(path, [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }))
    return std::nullopt;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view part = std::string_view(path).substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = end + 1;
  }
  std::error_code error;
  // Both paths are resolved through their symlinks, the root as well, so that the comparison below
  // sees two real locations.
  fs::path base = fs::canonical(root, error);
  if (error) return std::nullopt;
  fs::path file = fs::canonical(base / fs::path(path), error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  // Compares whole path elements, not characters: with base /srv/web, /srv/web2/x differs at web2
  // and is refused, though the text begins alike.
  auto [baseEnd, fileAt] = std::ranges::mismatch(base, file);
  if (baseEnd != base.end()) return std::nullopt;
  return file;
}

std::string contentType(const fs::path& file) { return kindOf(file).type; }

// "br, gzip;q=0.5" passes over br, then finds the 5 in "0.5" and returns true; an empty header
// returns false.
bool acceptsGzip(std::string_view header) {
  while (!header.empty()) {
    std::size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    std::size_t semicolon = item.find(';');
    std::string_view coding = trim(item.substr(0, semicolon));
    if (!equalsIgnoringCase(coding, "gzip") && coding != "*") continue;
    if (semicolon == std::string_view::npos) return true;
    std::string_view parameter = trim(item.substr(semicolon + 1));
    if (!parameter.starts_with("q=") && !parameter.starts_with("Q=")) return true;
    std::string_view quality = parameter.substr(2);
    // q=0, 0.0, 0.00, 0.000: refused; any other value takes it.
    return quality.find_first_not_of("0.") != std::string_view::npos;
  }
  return false;
}

std::optional<SiteFile> StaticSite::find(std::string_view relative, bool gzip) const {
  auto file = siteFile(root_, relative);
  std::error_code error;
  // The time is taken before the bytes are read. If the file is rewritten in between, the new
  // bytes are filed under the old time and the next call misses the cache; the other way round,
  // old bytes could be kept under the new time.
  auto modified = file ? fs::last_write_time(*file, error) : fs::file_time_type();
  if (!file || error) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream read;
  read << in.rdbuf();
  auto content = std::make_shared<const std::string>(std::move(read).str());
  const Kind& kind = kindOf(*file);
  if (gzip && kind.compresses && content->size() <= kMaxCompressedFile) {
    if (auto packed = compressed(*file, modified, *content)) return SiteFile{packed, kind.type, true};
  }
  return SiteFile{content, kind.type, false};
}

// The gzip form of `file` (whose bytes, read after it was last written at
// `modified`, are `content`), made once while the file keeps its size and
// time; nothing when it would not be smaller.
std::shared_ptr<const std::string> StaticSite::compressed(const fs::path& file, fs::file_time_type modified,
                                                          const std::string& content) const {
  {
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(file);
    // The body may be null here: that is a remembered "no smaller", which saves trying again.
    if (it != cache_.end() && it->second.modified == modified && it->second.size == content.size())
      return it->second.body;
  }
  // Done without the lock, so a slow compression holds up no other lookup. Two threads may then
  // pack the same file, and the later one replaces the earlier entry.
  auto packed = gzip(content);
  std::shared_ptr<const std::string> body;
  if (packed && packed->size() < content.size()) body = std::make_shared<const std::string>(std::move(*packed));
  std::lock_guard lock(cacheMutex_);
  if (auto old = cache_.find(file); old != cache_.end()) {
    cachedBytes_ -= old->second.body ? old->second.body->size() : 0;
    cache_.erase(old);
  }
  std::size_t bytes = body ? body->size() : 0;
  // Empties the cache instead of choosing entries: 250 MiB held plus 10 MiB new exceeds 256 MiB,
  // so only the new 10 MiB remain.
  if (cachedBytes_ + bytes > kMaxCachedBytes) {
    cache_.clear();
    cachedBytes_ = 0;
  }
  cache_[file] = {modified, content.size(), body};
  cachedBytes_ += bytes;
  return body;
}

}  // namespace hog::server
