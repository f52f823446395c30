// SimpleIni's code is compiled here, so the game loads no SimpleIni library.
#define SI_IMPLEMENTATION
#include "runtime/sdl/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace hog::sdl {
namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool needsQuotes(const std::string& text) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return true;
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return c < 0x20 || c >= 0x7F || c == '=' || c == ';' || c == '#' || c == '"' || c == '\\';
  });
}

// A temporary file of writeFileAtomically for an INI file, "settings.ini."
// and mkstemp's six letters or digits: what a write leaves when the program
// dies before its rename.
bool isLeftoverTemporary(const std::string& name) {
  constexpr std::size_t kRandom = 6;
  // Cuts the dot and six characters off the end: "settings.ini.Ab12Cd" has 19, which leaves the 12
  // of "settings.ini". A name of seven characters or fewer leaves an empty stem, refused before
  // the indexing below.
  const std::string_view stem = std::string_view(name).substr(0, name.size() - std::min(name.size(), kRandom + 1));
  if (stem.size() <= 4 || !stem.ends_with(".ini") || name[stem.size()] != '.') return false;
  return std::all_of(name.end() - kRandom, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A whole decimal number (from_chars's general format); false for anything else.
bool parseDecimal(const std::string& text, double& value) {
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // end must reach the end of the text, so "12px" is refused rather than read as 12.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
#else  // a library without floating-point from_chars (the browser build's)
  // strtod would take hexadecimal and leading blanks, which from_chars does not.
  if (text.empty() || text.find_first_of("xX \t") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && errno != ERANGE;
#endif
}

// The shortest decimal form that reads back as the same number.
std::string shortestDecimal(double value) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
#else  // a library without floating-point to_chars (the browser build's)
  // 17 significant digits are enough for any double, so the loop ends there at the latest; 0.1
  // already reads back at the first try.
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (digits >= 17 || std::strtod(buf, nullptr) == value) return buf;
  }
#endif
}

bool controlCharacter(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// Calls `line` with each line of the text that SimpleIni reads right (its
// blanks at the start and its end left out); `whole` tells whether every line
// of the text was among them. A line ends at a line feed, a carriage return
// or both. Left out: a line holding a control character (SimpleIni would end
// the text at a NUL), an unterminated last line (a file cut short), a section
// line without its "]" (its name would run on into the next key's line); a
// byte-order mark at the start of a line is skipped (at the start of the file
// it would change how everything after it is kept; further down it would
// hide a section line, which a save could move to the top, where it reads as
// a section after all).
template <class Line>
void forEachReadableLine(std::string_view data, bool& whole, Line line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  whole = true;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {  // cut short
      whole = whole && data.find_first_not_of(" \t", at) == std::string_view::npos;
      return;
    }
    std::string_view text = data.substr(at, end - at);
    at = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    while (text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
      text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    }
    const bool broken = (text.starts_with('[') && text.find(']') == std::string_view::npos) ||
                        std::any_of(text.begin(), text.end(), controlCharacter);
    whole = whole && !broken;
    if (!broken) line(text);
  }
}

std::string_view trimmedView(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names as SimpleIni compares them: without regard to case.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

// FNV-1a over a section's and a key's names, without regard to case.
std::uint64_t nameHash(std::string_view section, std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  const auto add = [&](std::string_view text) {
    for (char c : text) h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
  };
  add(section);
  h = (h ^ 0xFF) * 1099511628211ull;
  add(key);
  return h;
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// Why a file operation on the path failed, for the player and the debug log.
std::string failure(int error, const std::string& path) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the storage folder is on a read-only disk";
    case EACCES:
    case EPERM: return "the storage folder cannot be written to";
    case ENOENT: return "the storage folder is missing";
    case EISDIR: return fileName(path) + " is a folder";
    default: return fileName(path) + ": " + std::strerror(error);
  }
}

std::string notRegular(mode_t mode, const std::string& path) {
  if (S_ISDIR(mode)) return fileName(path) + " is a folder";
  if (S_ISFIFO(mode)) return fileName(path) + " is a named pipe";
  if (S_ISSOCK(mode)) return fileName(path) + " is a socket";
  return fileName(path) + " is not a regular file";
}

// Reads what an open file holds; empty when read, otherwise why not.
std::string readOpened(int fd, const std::string& path, std::string& out) {
  struct stat info{};
  if (fstat(fd, &info) != 0) return failure(errno, path);
  if (!S_ISREG(info.st_mode)) return notRegular(info.st_mode, path);
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(errno, path);
    if (n == 0) return {};
    out.append(buf, static_cast<size_t>(n));
  }
}

// Gives the file at the path a second name, `aside` (or a copy where the
// disk has no second names); empty when done or when there is no file.
std::string keepFileAs(const std::string& path, std::string aside) {
  constexpr int kTries = 100;  // names taken already: "-1", "-2" ... appended
  for (int n = 1; n <= kTries; ++n) {
    const std::string name = n == 1 ? aside : aside + "-" + std::to_string(n);
    if (link(path.c_str(), name.c_str()) == 0 || errno == ENOENT) return {};
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK) return failure(errno, path);
    std::string text;
    if (fs::exists(name)) continue;
    if (!readWholeFile(path, text)) return "cannot keep " + fileName(path) + " aside";
    return writeFileAtomically(name, text);
  }
  return "cannot keep " + fileName(path) + " aside";
}

// "20270104-121500": the time a file is kept aside, in UTC.
std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- stored forms -------------------------------------------------------------

std::string IniDocument::encode(const std::string& text) {
  // Text with a quote in it is quoted too, so decode never strips quotes that belong to the text.
  if (!needsQuotes(text)) return text;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string IniDocument::decode(const std::string& stored) {
  if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"') return stored;
  std::string out;
  const size_t end = stored.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    // A backslash just before the closing quote has nothing to escape and stands for itself.
    if (stored[i] != '\\' || i + 1 >= end) {
      out += stored[i];
      continue;
    }
    const char e = stored[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x':
        // Both digits must lie before the closing quote: \x41 gives 4 * 16 + 1 = 65, an "A", while
        // \x4g stays as written.
        if (i + 2 < end && hexDigit(stored[i + 1]) >= 0 && hexDigit(stored[i + 2]) >= 0) {
          out += static_cast<char>(hexDigit(stored[i + 1]) * 16 + hexDigit(stored[i + 2]));
          i += 2;
        } else {
          out += "\\x";
        }
        break;
      default: out += e;  // \" and \\ (anything else stands for itself)
    }
  }
  return out;
}

// ---- the disk writer -------------------------------------------------------------

DiskWriter::DiskWriter() : thread_([this] { run(); }) {}

// run leaves only with an empty queue, so everything queued is tried before the join returns.
DiskWriter::~DiskWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void DiskWriter::write(const std::string& path, std::string contents) {
  {
    std::lock_guard lock(mutex_);
    queue_[path] = std::move(contents);
    retry_.erase(path);
    for (auto& [failed, text] : retry_) queue_.try_emplace(failed, std::move(text));
    retry_.clear();
  }
  wake_.notify_one();
}

void DiskWriter::keepAside(const std::string& path, const std::string& aside) {
  std::lock_guard lock(mutex_);
  aside_[path] = aside;
}

std::optional<std::string> DiskWriter::waiting(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // The queue comes first: it holds newer contents than a write of the same path under way.
  if (const auto it = queue_.find(path); it != queue_.end()) return it->second;
  if (writing_ == path) return writingContents_;
  return std::nullopt;
}

void DiskWriter::cancel(const std::string& path) {
  std::unique_lock lock(mutex_);
  queue_.erase(path);
  retry_.erase(path);
  idle_.wait(lock, [&] { return writing_ != path; });
}

bool DiskWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return queue_.empty() && writing_.empty(); });
  // Reading the flag resets it, so each call answers for the writes since the last one.
  return !std::exchange(failed_, false);
}

std::string DiskWriter::problem() const {
  std::lock_guard lock(mutex_);
  return problems_.empty() ? std::string() : problems_.begin()->second;
}

void DiskWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, everything written
    auto next = queue_.extract(queue_.begin());
    writing_ = next.key();
    writingContents_ = std::move(next.mapped());
    const auto aside = aside_.find(writing_);
    const std::string keepAs = aside == aside_.end() ? std::string() : aside->second;
    lock.unlock();
    std::string why = keepAs.empty() ? std::string() : keepFileAs(writing_, keepAs);
    const bool kept = why.empty();
    if (kept) why = writeFileAtomically(writing_, writingContents_);
    lock.lock();
    if (kept && !keepAs.empty()) aside_.erase(writing_);
    failed_ |= !why.empty();
    if (why.empty()) problems_.erase(writing_);
    else problems_[writing_] = why;
    if (!why.empty() && !queue_.contains(writing_)) retry_[writing_] = std::move(writingContents_);
    writing_.clear();
    writingContents_.clear();
    idle_.notify_all();
  }
}

// ---- INI documents ---------------------------------------------------------------

IniDocument::IniDocument(const std::string& path) : name_(fileName(path)) {
  std::string data;
  readStorageFile(path, data);
  load(std::move(data));
  commit_ = [path](std::string text) { return writeFileAtomically(path, text).empty(); };
}

IniDocument::IniDocument(std::string text, Commit commit, Shrunk shrunk, std::string name, Report report)
    : commit_(std::move(commit)), shrunk_(std::move(shrunk)), name_(std::move(name)), report_(std::move(report)) {
  load(std::move(text));
}

// SimpleIni holds the lines up to kUnknownKeysBound bytes of keys. The key
// lines after them stay in the text read, found by a hash of their names,
// and move over when the game reads or writes them; the others go at close.
void IniDocument::load(std::string data) {
  source_ = std::move(data);
  std::string head;
  std::string_view current;  // the section of the line
  std::size_t headKeys = 0;
  bool overflowing = false;
  const auto waitIn = [&] { sections_.emplace_back(current); };  // the section of the waiting keys that follow
  forEachReadableLine(source_, whole_, [&](std::string_view line) {
    const bool isSection = line.starts_with('[');
    if (isSection) current = trimmedView(line.substr(1, line.find(']') - 1));
    if (isSection && overflowing) waitIn();
    const std::size_t eq = isSection || line.starts_with(';') || line.starts_with('#') ? line.npos : line.find('=');
    if (eq != line.npos && !overflowing && (headKeys += line.size() + 1) > kUnknownKeysBound) {
      overflowing = true;
      waitIn();
    }
    if (!overflowing) {
      head.append(line) += '\n';
    } else if (eq != line.npos) {
      overflow_.push_back({nameHash(current, trimmedView(line.substr(0, eq))),
                           static_cast<std::uint32_t>(sections_.size() - 1),
                           static_cast<std::size_t>(line.data() - source_.data()), line.size()});
      overflowBytes_ += line.size() + 1;
    }
  });
  if (overflow_.empty()) source_.clear();
  std::stable_sort(overflow_.begin(), overflow_.end(),
                   [](const Waiting& a, const Waiting& b) { return a.hash < b.hash; });
  // Load keeping every duplicate, then keep each key's first value only.
  ini_.SetMultiKey(true);
  ini_.LoadData(head);
  CSimpleIniA::TNamesDepend sections, keys, values;
  ini_.GetAllSections(sections);
  for (const auto& section : sections) {
    ini_.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) {
      ini_.GetAllValues(section.pItem, key.pItem, values);
      if (values.size() < 2) continue;
      const auto first = std::min_element(values.begin(), values.end(), CSimpleIniA::Entry::LoadOrder());
      const std::string value = first->pItem;
      ini_.SetValue(section.pItem, key.pItem, value.c_str(), nullptr, true);
    }
  }
  ini_.SetMultiKey(false);
}

const char* IniDocument::stored(const std::string& section, const std::string& key) {
  if (const char* value = ini_.GetValue(section.c_str(), key.c_str(), nullptr)) return value;
  const std::uint64_t hash = nameHash(section, key);
  auto it = std::lower_bound(overflow_.begin(), overflow_.end(), hash,
                             [](const Waiting& w, std::uint64_t h) { return w.hash < h; });
  for (; it != overflow_.end() && it->hash == hash; ++it) {
    const std::string_view line = std::string_view(source_).substr(it->at, it->size);
    const std::size_t eq = line.find('=');
    if (it->size == 0 || !sameName(sections_[it->section], section) || !sameName(trimmedView(line.substr(0, eq)), key))
      continue;
    ini_.SetValue(section.c_str(), key.c_str(), std::string(trimmedView(line.substr(eq + 1))).c_str());
    overflowBytes_ -= it->size + 1;
    it->size = 0;  // moved over
    return ini_.GetValue(section.c_str(), key.c_str(), nullptr);
  }
  return nullptr;
}

IniDocument::~IniDocument() { close(); }

double IniDocument::readNumber(const std::string& section, const std::string& key, double def) {
  const char* kept = stored(section, key);
  if (!kept) return def;
  std::string text = trimmed(kept);
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double value = 0;
  if (!parseDecimal(text, value) || !std::isfinite(value)) return def;
  return value;
}

std::string IniDocument::readText(const std::string& section, const std::string& key, const std::string& def) {
  const char* value = stored(section, key);
  return value ? decode(value) : def;
}

void IniDocument::write(const std::string& section, const std::string& key, const std::string& stored) {
  this->stored(section, key);  // a key waiting beyond the bound moves over first
  ini_.SetValue(section.c_str(), key.c_str(), stored.c_str());
  dirty_ = true;
}

void IniDocument::writeNumber(const std::string& section, const std::string& key, double value) {
  // Whole numbers get plain digits, 1000000 rather than 1e+06; below 1e15 a double holds them
  // exactly and the cast cannot overflow.
  const bool whole = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15;
  write(section, key, whole ? std::to_string(static_cast<long long>(value)) : shortestDecimal(value));
}

void IniDocument::writeText(const std::string& section, const std::string& key, const std::string& value) {
  write(section, key, encode(value));
}

bool IniDocument::keyExists(const std::string& section, const std::string& key) {
  return stored(section, key) != nullptr;
}

bool IniDocument::close() {
  const bool shrunk = overflowBytes_ > 0;
  if (shrunk && report_)
    report_(name_ + ": " + std::to_string(overflowBytes_) + " bytes of keys the game does not use dropped, beyond the first " +
            std::to_string(kUnknownKeysBound) + " bytes of keys");
  overflow_.clear();
  overflowBytes_ = 0;
  source_.clear();
  if (!dirty_ && !shrunk) return true;
  std::string data;
  if (ini_.Save(data) < 0) return false;
  if (!dirty_) {
    if (shrunk_) shrunk_(std::move(data));
    return true;
  }
  if (!commit_(std::move(data))) return false;  // the change is kept for another try
  dirty_ = false;
  return true;
}

std::string readStorageFile(const std::string& path, std::string& out) {
  out.clear();
  // Without waiting: opening a named pipe for reading would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? std::string() : failure(errno, path);
  std::string why = readOpened(fd, path, out);
  ::close(fd);
  if (!why.empty()) out.clear();
  return why;
}

bool readWholeFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  out.clear();
  if (fd < 0) return false;
  const bool ok = readOpened(fd, path, out).empty();
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

std::string writeFileAtomically(const std::string& path, const std::string& contents) {
  struct stat present{};
  if (lstat(path.c_str(), &present) == 0 && !S_ISREG(present.st_mode) && !S_ISLNK(present.st_mode))
    return notRegular(present.st_mode, path);
  std::string temp = path + ".XXXXXX";  // mkstemp's six letters or digits (see isLeftoverTemporary)
  const int fd = mkstemp(temp.data());
  if (fd < 0) return failure(errno, path);
  int error = 0;
  for (size_t done = 0; error == 0 && done < contents.size();) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    else done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return failure(error, path);
  }
  // Make the rename itself durable.
  const std::string dir = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

// ---- folders ------------------------------------------------------------------------

StorageFiles::StorageFiles(std::string assetDir, std::string storageDir)
    : assetDir_(std::move(assetDir)), storageDir_(std::move(storageDir)) {
  std::error_code ec;
  fs::create_directories(storageDir_, ec);
  ok_ = fs::is_directory(storageDir_, ec);
  // No write has been queued yet, so a leftover found here is not one this object's writer is
  // using. symlink_status looks at the entry itself, so a link is left alone.
  for (fs::directory_iterator it(storageDir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryEc;
    if (it->symlink_status(entryEc).type() == fs::file_type::regular &&
        isLeftoverTemporary(it->path().filename().string()))
      fs::remove(it->path(), entryEc);
  }
}

bool StorageFiles::assetExists(const std::string& name) const {
  std::error_code ec;
  return fs::is_regular_file(fs::path(assetDir_) / name, ec);
}

bool StorageFiles::storageExists(const std::string& name) const {
  const std::string path = (fs::path(storageDir_) / name).string();
  std::error_code ec;
  return latest_.contains(path) || fs::is_regular_file(path, ec);
}

bool StorageFiles::storageDelete(const std::string& name) {
  const std::string path = (fs::path(storageDir_) / name).string();
  const bool known = latest_.erase(path) > 0;
  writer_.cancel(path);
  std::error_code ec;
  return (fs::is_regular_file(fs::symlink_status(path, ec)) && fs::remove(path, ec)) || known;
}

// What a file holds is read from disk once; from then on the storage keeps
// the text last written (or read, when it shrank), so a save point never
// reads a large file again.
std::unique_ptr<IniFile> StorageFiles::openIni(const std::string& name) {
  const std::string path = (fs::path(storageDir_) / name).string();
  std::string text;
  bool fromDisk = false;
  if (const auto it = latest_.find(path); it != latest_.end()) {
    text = it->second;
  } else {
    const std::string why = readStorageFile(path, text);
    if (!why.empty() && refused_.insert(path).second) report(why + ": not read, and left as it is");
    fromDisk = why.empty();
  }
  auto doc = std::make_unique<IniDocument>(
      std::move(text),
      [this, path](std::string contents) {
        latest_[path] = contents;
        writer_.write(path, std::move(contents));
        return true;
      },
      [this, path](std::string contents) { latest_[path] = std::move(contents); }, name, report_);
  if (fromDisk && !doc->readWhole() && unreadable_.insert(path).second) {
    const std::string aside = path + ".unreadable-" + timestamp();
    writer_.keepAside(path, aside);
    report(name + " could not be read whole: it is kept as " + fileName(aside) + " before it is saved over");
  }
  return doc;
}

}  // namespace hog::sdl
