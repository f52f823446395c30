/*
 * Answers requests for static files: a relative path goes in, and a status, headers and a slice of
 * an open file come out. StaticSite::reply() drives the rest: siteFile() confines the path to the
 * root, openFile() holds the file open, and versionOf() labels its state for the ETag and the gzip
 * cache. Then come the choice of encoding, the 304 check and the byte range, in that order, since
 * tag and range both depend on the encoding chosen. Gzip forms are shared between threads through
 * cache_, guarded by cacheMutex_, in a temporary folder the destructor removes.
 */
#include "server/Site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace hog::server {

namespace fs = std::filesystem;

namespace {

struct Kind {
  const char* type;
  bool compresses;  // worth gzip: text and code, not pictures or sounds
};

// Looks the last extension up in lower case, so "A.JS" counts as ".js"; an unknown or missing one
// gets kOther. The tables are static, so the reference returned stays valid.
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
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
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

// Calls `each` with every comma-separated item of a header value, trimmed.
template <class Each>
void forEachItem(std::string_view header, Each each) {
  while (!header.empty()) {
    std::size_t comma = header.find(',');
    std::string_view item = trim(header.substr(0, comma));
    // After the last comma the header becomes empty, which ends the loop. Commas inside quotes
    // split too; the tags made here hold none.
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    if (!item.empty()) each(item);
  }
}

// The quality an Accept-Encoding value gives `coding` ("*" standing in for
// the codings it does not name); -1 when it gives none.
double qualityOf(std::string_view header, std::string_view coding) {
  // -1 marks "not mentioned", which differs from an explicit 0: "gzip;q=0, *" gives gzip 0 and br
  // 1, because a named quality beats the star.
  double named = -1, any = -1;
  forEachItem(header, [&](std::string_view item) {
    std::size_t semicolon = item.find(';');
    std::string_view name = trim(item.substr(0, semicolon));
    double quality = 1;
    // Walks the parameters one semicolon at a time: "gzip;q=0.5" leaves "q=0.5", giving 0.5.
    // Without a q the quality stays 1; a q that is no number reads as 0, a refusal.
    while (semicolon != std::string_view::npos) {
      item.remove_prefix(semicolon + 1);
      semicolon = item.find(';');
      std::string_view parameter = trim(item.substr(0, semicolon));
      if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=')
        quality = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr);
    }
    if (equalsIgnoringCase(name, coding)) named = quality;
    else if (name == "*") any = quality;
  });
  return named >= 0 ? named : any;
}

// A date in any of HTTP's three forms, or nothing.
std::optional<std::time_t> parseHttpDate(std::string_view text) {
  const std::string copy(trim(text));
  for (const char* format : {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
    // Cleared for each format, as a failed strptime may leave fields filled in.
    std::tm utc{};
    const char* end = strptime(copy.c_str(), format, &utc);
    // The whole text must match, with nothing left over. timegm reads the fields as UTC, where
    // mktime would apply the local zone.
    if (end && *end == '\0') return timegm(&utc);
  }
  return std::nullopt;
}

// Whether an If-None-Match value names `etag` (weakly: "W/" aside) or is "*".
bool namesTag(std::string_view header, std::string_view etag) {
  bool found = false;
  forEachItem(header, [&](std::string_view tag) {
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    found = found || tag == etag || tag == "*";
  });
  return found;
}

// A file named by its content digest ("hog.0123456789abcdef.js"), whose
// bytes never change under that name.
bool digestNamed(const std::string& name) {
  // In "hog.0123456789abcdef.js" the last dot is at 20, the digest starts at 4 and its dot is at
  // 3. The checks on `last` come first so that last - 17 can't wrap below zero, and they demand a
  // non-empty extension.
  std::size_t last = name.rfind('.');
  if (last == std::string::npos || last < 17 || last + 1 == name.size()) return false;
  std::string_view digest = std::string_view(name).substr(last - 16, 16);
  // Needs something before the digest's dot, and 16 digits or lowercase a to f; capitals don't
  // count.
  return name[last - 17] == '.' && last > 17 &&
         std::ranges::all_of(digest, [](char c) { return (c >= '0' && c <= 'f') && (c <= '9' || c >= 'a'); });
}

// The part of a body of `size` bytes that a Range value asks for.
struct Part {
  enum { whole, some, none } kind = whole;  // whole: no single byte range; none: past the end
  std::uint64_t first = 0, length = 0;
};

// Of 1000 bytes, "bytes=200-299" gives first 200, length 100; "bytes=-200" gives 800 and 200;
// "bytes=900-" gives 900 and 100. Malformed values, other units and lists of ranges yield `whole`,
// so the Range is ignored instead of refused.
Part partOf(std::string_view header, std::uint64_t size) {
  header = trim(header);
  if (header.size() < 6 || !equalsIgnoringCase(header.substr(0, 6), "bytes=")) return {};
  std::string_view wanted = trim(header.substr(6));
  std::size_t dash = wanted.find('-');
  if (dash == std::string_view::npos || wanted.find(',') != std::string_view::npos) return {};
  // The digits must fill the text: a sign, inner space, empty text or a value past 64 bits gives
  // nothing.
  auto number = [](std::string_view text) -> std::optional<std::uint64_t> {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  };
  std::string_view from = trim(wanted.substr(0, dash)), to = trim(wanted.substr(dash + 1));
  if (from.empty()) {  // the last N bytes
    auto last = number(to);
    if (!last) return {};
    if (*last == 0 || size == 0) return {Part::none};
    std::uint64_t length = std::min(*last, size);
    return {Part::some, size - length, length};
  }
  auto first = number(from);
  // An open end becomes the largest number and is cut to the last byte below.
  auto end = to.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : number(to);
  if (!first || !end || *end < *first) return {};
  // Also catches an empty body, so size - 1 below can't wrap.
  if (*first >= size) return {Part::none};
  return {Part::some, *first, std::min(*end, size - 1) - *first + 1};
}

// The file opened for reading (not through a symlink when `direct`), with
// its status in `info`; nothing when it is no regular file.
std::shared_ptr<const OpenFile> openFile(const fs::path& file, struct stat& info, bool direct = false) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (direct ? O_NOFOLLOW : 0));
  if (fd < 0) return nullptr;
  // From here the descriptor has an owner, so the early return below closes it.
  auto open = std::make_shared<const OpenFile>(fd);
  // Asks the open descriptor, not the path, so the status belongs to the bytes that will be sent
  // even if the path is replaced meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return open;
}

// What changes whenever the file's bytes do: inode, size, time written.
std::string versionOf(const struct stat& info) {
  // Three numbers of up to 16 hex digits, two dashes and the ending zero take at most 51
  // characters.
  char text[64];
  std::snprintf(text, sizeof text, "%llx-%llx-%llx", static_cast<unsigned long long>(info.st_ino),
                static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1'000'000'000ull +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec));
  return text;
}

// Writes the gzip form of the `size` bytes of `fd` to `target`, a piece at a
// time; false (and no file) when it fails or would not be smaller.
bool gzipInto(int fd, std::uint64_t size, const fs::path& target) {
  std::ofstream out(target, std::ios::binary);
  z_stream stream{};
  // 15 is the largest window; adding 16 asks zlib for a gzip wrapper instead of its own.
  if (!out || deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  std::vector<char> in(kFilePiece), packed(kFilePiece);
  std::uint64_t read = 0;
  int result = Z_OK;
  while (result == Z_OK && out) {
    ssize_t got = 0;
    // Refills once deflate has used up its input, as a full output buffer can leave some over.
    // pread leaves the descriptor's offset alone, which matters because replies share it.
    if (stream.avail_in == 0 && read < size) {
      got = pread(fd, in.data(), std::min<std::uint64_t>(in.size(), size - read), static_cast<off_t>(read));
      // A read error or a file that has shrunk ends the loop with Z_OK, which counts as failure
      // below.
      if (got <= 0) break;
      read += static_cast<std::uint64_t>(got);
      stream.next_in = reinterpret_cast<Bytef*>(in.data());
      stream.avail_in = static_cast<uInt>(got);
    }
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    // Z_FINISH waits until all input is consumed, then repeats until Z_STREAM_END says the trailer
    // is out.
    result = deflate(&stream, read == size && stream.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size() - stream.avail_out));
    if (result == Z_BUF_ERROR) result = Z_OK;  // no progress possible this round: more input comes
  }
  std::uint64_t written = stream.total_out;
  deflateEnd(&stream);
  // Closing flushes, so a late write error shows in `out` before it is tested.
  out.close();
  // An empty file fails here, since the gzip wrapper alone is larger than 0 bytes.
  if (result == Z_STREAM_END && out && written < size) return true;
  std::error_code ignored;
  fs::remove(target, ignored);
  return false;
}
}  // namespace

// Checks the path twice: first as text, then, with symlinks resolved, as a place on disk. Nothing
// is percent-decoded here. A missing file, a folder named without its final slash and a refused
// path all give nothing.
std::optional<fs::path> siteFile(const fs::path& root, std::string_view relative) {
  std::string path(relative);
  if (path.empty() || path.back() == '/') path += "index.html";
  // A leading slash must go, because joining an absolute path to `base` would discard `base`.
  if (path.front() == '/' ||
      std::ranges::any_of(path, [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }))
    return std::nullopt;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view part = std::string_view(path).substr(start, end - start);
    // "a//b" is refused along with the dot parts.
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = end + 1;
  }
  std::error_code error;
  fs::path base = fs::canonical(root, error);
  if (error) return std::nullopt;
  fs::path file = fs::canonical(base / fs::path(path), error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  // Compares whole path components, so "/srv/site2" doesn't pass as being inside "/srv/site". A
  // symlink may be followed as long as its target is still under the root.
  auto [baseEnd, fileAt] = std::ranges::mismatch(base, file);
  if (baseEnd != base.end()) return std::nullopt;
  return file;
}

std::string contentType(const fs::path& file) { return kindOf(file).type; }

// Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT". The names come from these tables so that the
// locale can't change them.
std::string httpDateOf(std::time_t time) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// Both "not mentioned" (-1) and q=0 mean no, so an empty header gets the plain file.
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
  return qualityOf(acceptEncoding, coding) > 0;
}

// Replies share an OpenFile, so this runs when the last holder lets go.
OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FileReply> StaticSite::reply(std::string_view relative, const FileRequest& request) const {
  auto file = siteFile(root_, relative);
  struct stat info {};
  auto source = file ? openFile(*file, info) : nullptr;
  if (!source) return std::nullopt;
  const std::string version = versionOf(info);
  const std::string modified = httpDateOf(info.st_mtim.tv_sec);
  const Kind& kind = kindOf(*file);

  // The encoding: the first of brotli, gzip and none that the client takes
  // and there is.
  std::shared_ptr<const OpenFile> body = source;
  std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  std::string coding;
  // Switches body, size and coding together, or leaves all three alone when the variant can't be
  // opened. Symlinks are refused because siteFile() checked the original's path, not the
  // variant's.
  auto use = [&](const fs::path& variant, const char* name) {
    struct stat variantInfo {};
    auto opened = openFile(variant, variantInfo, true);
    if (!opened) return false;
    body = std::move(opened);
    size = static_cast<std::uint64_t>(variantInfo.st_size);
    coding = name;
    return true;
  };
  auto sibling = [&](const char* suffix) { return fs::path(file->string() + suffix); };
  // The calls to use() do the switching inside the condition. Brotli comes from a ready ".br"
  // sibling; otherwise a ".gz" sibling is tried, and gzip is made here just for kinds worth it.
  // Qualities above 0 aren't ranked against each other.
  if (!(acceptsCoding(request.acceptEncoding, "br") && use(sibling(".br"), "br")) &&
      acceptsCoding(request.acceptEncoding, "gzip") && !use(sibling(".gz"), "gzip") && kind.compresses) {
    if (auto made = gzipped(*file, source, version)) use(*made, "gzip");
  }

  FileReply reply;
  reply.type = kind.type;
  // The coding is part of the tag, as in "1a-2b-3c-gzip", because each encoding has different
  // bytes and a client must not mix their ranges.
  const std::string etag = "\"" + version + (coding.empty() ? "" : "-" + coding) + "\"";
  reply.headers = {{"ETag", etag},
                   {"Last-Modified", modified},
                   {"Cache-Control", digestNamed(file->filename().string()) ? "public, max-age=31536000, immutable"
                                                                             : "no-cache"},
                   {"Vary", "Accept-Encoding"}};
  // If-None-Match takes precedence; the date is read in its absence, and an unreadable one never
  // leads to a 304. The comparison is in whole seconds, all an HTTP date can hold.
  auto since = request.ifNoneMatch.empty() ? parseHttpDate(request.ifModifiedSince) : std::nullopt;
  if (request.ifNoneMatch.empty() ? since && info.st_mtim.tv_sec <= *since : namesTag(request.ifNoneMatch, etag)) {
    reply.status = 304;
    return reply;
  }
  if (!coding.empty()) reply.headers.emplace_back("Content-Encoding", coding);
  reply.headers.emplace_back("Accept-Ranges", "bytes");
  reply.body = FileSlice{body, 0, size};
  // A range of a GET, unless If-Range names another version than this one.
  std::string_view ifRange = trim(request.ifRange);
  // The match is exact, so a weak "W/" tag or a differently written date gets the whole body.
  if (request.head || request.range.empty() || (!ifRange.empty() && ifRange != etag && ifRange != modified))
    return reply;
  // `size` is that of the chosen encoding, so ranges count compressed bytes when a coding is in
  // use.
  Part part = partOf(request.range, size);
  if (part.kind == Part::whole) return reply;
  if (part.kind == Part::none) {
    reply.status = 416;
    reply.body.reset();
    reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    return reply;
  }
  // First 200 and length 100 of 1000 become "bytes 200-299/1000"; the end is inclusive.
  reply.status = 206;
  reply.body = FileSlice{body, part.first, part.length};
  reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(part.first) + "-" +
                                                  std::to_string(part.first + part.length - 1) + "/" +
                                                  std::to_string(size));
  return reply;
}

// The gzip form of `file` (open as `source`, at `version`), made by the
// first request that asks for it while the others wait for it; nothing
// when it would not be smaller or can't be made.
std::optional<fs::path> StaticSite::gzipped(const fs::path& file, const std::shared_ptr<const OpenFile>& source,
                                            const std::string& version) const {
  std::promise<std::optional<fs::path>> making;
  fs::path target;
  {
    // Held for the lookup and for entering the new promise, not for compressing, so other files
    // aren't kept waiting.
    std::unique_lock lock(cacheMutex_);
    auto it = cache_.find(file);
    if (it != cache_.end() && it->second.version == version) {
      // The future is copied and the lock released before waiting; waiting with it held would
      // stall every other lookup. A failed result is remembered too, so it isn't tried again for
      // this version.
      auto made = it->second.file;
      lock.unlock();
      return made.get();
    }
    if (cacheDir_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "hog-server-XXXXXX").string();
      // mkdtemp fills in the X's in place. On failure cacheDir_ stays empty, so a later request
      // tries again.
      if (!mkdtemp(pattern.data())) return std::nullopt;
      cacheDir_ = pattern;
    }
    // An older form made is removed (replies still sending it keep it open).
    if (it != cache_.end() && it->second.file.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      // A form still being made is skipped, as get() would wait under the lock; its file then
      // stays until the destructor.
      std::error_code ignored;
      if (auto old = it->second.file.get()) fs::remove(*old, ignored);
    }
    // A fresh number for each form keeps a new version from overwriting a file that is still being
    // written or sent.
    target = cacheDir_ / (std::to_string(++cached_) + ".gz");
    cache_[file] = {version, making.get_future().share()};
  }
  struct stat info {};
  fstat(source->fd(), &info);
  std::optional<fs::path> made;
  if (gzipInto(source->fd(), static_cast<std::uint64_t>(info.st_size), target)) made = target;
  // Comes after the file is complete and closed, as waiting requests open it at once. It is set on
  // failure too, with nothing, so they fall back to the plain file.
  making.set_value(made);
  return made;
}

// Takes no lock, so no reply() may still be running.
StaticSite::~StaticSite() {
  std::error_code ignored;
  if (!cacheDir_.empty()) fs::remove_all(cacheDir_, ignored);
}

}  // namespace hog::server
