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
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace hog::sdl {
namespace {

// Bytes from 0x80 up pass, so UTF-8 text is not taken for binary; without the cast a signed char
// would make them negative and below 0x20.
bool binary(const std::string& data) {
  return std::any_of(data.begin(), data.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
  });
}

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

// The text without what SimpleIni would misread: a byte-order mark at the
// start of a line (at the start of the file it would change how everything
// after it is kept; further down it would hide a section line, which a save
// could move to the top, where it reads as a section after all), a section
// line without its "]" (its name would run on into the next key's line).
// Like SimpleIni, a line ends at a line feed or a carriage return.
std::string withoutMisreadLines(const std::string& data) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string out;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = std::min(data.find_first_of("\r\n", at), data.size());
    std::size_t first = data.find_first_not_of(" \t", at);
    while (first < end && std::string_view(data).substr(first).starts_with(kByteOrderMark))
      first = data.find_first_not_of(" \t", first + kByteOrderMark.size());
    // A "]" on a later line does not count: in "[a\nb]" the line ends at 2 and the "]" stands at
    // 4, so the line is dropped.
    const bool broken = first < end && data[first] == '[' && data.find(']', first) >= end;
    if (!broken && first < end) out.append(data, first, end + 1 - first);
    else if (!broken) out.append(data, end, 1);
    at = end + 1;
  }
  return out;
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

// ---- INI documents --------------------------------------------------------------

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
    // One entry per path: newer contents replace those still waiting, and the older ones are never
    // written.
    queue_[path] = std::move(contents);
  }
  wake_.notify_one();
}

std::optional<std::string> DiskWriter::waiting(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // The queue comes first: it holds newer contents than a write of the same path under way.
  if (const auto it = queue_.find(path); it != queue_.end()) return it->second;
  if (writing_ == path) return writingContents_;
  return std::nullopt;
}

// Drops a queued write and waits out one already under way, so that once this returns the writer
// does not put the file back unless write is called again.
void DiskWriter::cancel(const std::string& path) {
  std::unique_lock lock(mutex_);
  queue_.erase(path);
  idle_.wait(lock, [&] { return writing_ != path; });
}

bool DiskWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return queue_.empty() && writing_.empty(); });
  // Reading the flag resets it, so each call answers for the writes since the last one.
  return !std::exchange(failed_, false);
}

// Takes one path at a time and releases the mutex for the slow disk work, so write and waiting are
// not held up by it. writing_ and writingContents_ are changed here alone and under the lock,
// which lets this thread read them without it.
void DiskWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, everything written
    auto next = queue_.extract(queue_.begin());
    writing_ = next.key();
    writingContents_ = std::move(next.mapped());
    lock.unlock();
    const bool ok = writeFileAtomically(writing_, writingContents_);
    lock.lock();
    failed_ |= !ok;
    writing_.clear();
    writingContents_.clear();
    idle_.notify_all();
  }
}

// ---- INI documents ---------------------------------------------------------------

IniDocument::IniDocument(const std::string& path, DiskWriter* writer) {
  std::string data;
  const auto waiting = writer ? writer->waiting(path) : std::nullopt;
  // Contents still with the writer are newer than the file, which may not exist yet.
  if (waiting) data = *waiting;
  else readWholeFile(path, data);
  load(std::move(data));
  // Captures the writer's bare pointer, so the writer must outlive the document, whose destructor
  // may still commit. With a writer, true means queued, not written.
  commit_ = [path, writer](std::string text) {
    if (!writer) return writeFileAtomically(path, text);
    writer->write(path, std::move(text));
    return true;
  };
}

IniDocument::IniDocument(const std::string& text, Commit commit) : commit_(std::move(commit)) { load(text); }

void IniDocument::load(std::string data) {
  if (binary(data)) return;
  // Cuts a last line that has no line feed: "a=1\nb=2" keeps "a=1\n", and a text without any line
  // feed becomes empty.
  data.erase(data.find_last_of('\n') == std::string::npos ? 0 : data.find_last_of('\n') + 1);
  // Load keeping every duplicate, then keep each key's first value only.
  ini_.SetMultiKey(true);
  ini_.LoadData(withoutMisreadLines(data));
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
  // From here SetValue replaces a key's value instead of adding another.
  ini_.SetMultiKey(false);
}

IniDocument::~IniDocument() { close(); }

double IniDocument::readNumber(const std::string& section, const std::string& key, double def) {
  const char* stored = ini_.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!stored) return def;
  std::string text = trimmed(stored);
  // from_chars takes no leading plus, so "+5" is read as "5".
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double value = 0;
  // parseDecimal accepts "inf" and "nan", hence the second check; like trailing text or a missing
  // key, they give def.
  if (!parseDecimal(text, value) || !std::isfinite(value)) return def;
  return value;
}

std::string IniDocument::readText(const std::string& section, const std::string& key, const std::string& def) {
  const char* stored = ini_.GetValue(section.c_str(), key.c_str(), nullptr);
  return stored ? decode(stored) : def;
}

void IniDocument::write(const std::string& section, const std::string& key, const std::string& stored) {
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
  return ini_.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

// dirty_ is cleared only once commit_ has succeeded. The destructor calls this again, so a failed
// save gets one more try, and a document without changes is not saved at all.
bool IniDocument::close() {
  if (!dirty_) return true;
  std::string data;
  if (ini_.Save(data) < 0) return false;
  if (!commit_(std::move(data))) return false;  // the change is kept for another try
  dirty_ = false;
  return true;
}

bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    ok = n > 0;
    if (ok) out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
  // The temporary lies in the same folder, so that rename stays within one file system and
  // replaces the file in one step: a reader sees the old contents or the new, not a mixture.
  std::string temp = path + ".XXXXXX";  // mkstemp's six letters or digits (see isLeftoverTemporary)
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < contents.size();) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on an
  // empty file.
  ok = ok && fsync(fd) == 0;
  // close stands first so that it runs after a failure too.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    ::close(dirFd);
  }
  return true;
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
  // A queued file counts as present though the disk may not have it yet. The path is built as in
  // openIni, since the writer looks it up by its exact text.
  return writer_.waiting(path) || fs::is_regular_file(path, ec);
}

bool StorageFiles::storageDelete(const std::string& name) {
  const std::string path = (fs::path(storageDir_) / name).string();
  // Asked before cancel, which forgets the queued contents; cancel in turn comes before remove, so
  // that a write under way cannot bring the file back. A file that was only queued still counts as
  // deleted.
  const bool waited = writer_.waiting(path).has_value();
  writer_.cancel(path);
  std::error_code ec;
  return fs::remove(path, ec) || waited;
}

// The document keeps the writer's address, so it must be gone before this object is.
std::unique_ptr<IniFile> StorageFiles::openIni(const std::string& name) {
  return std::make_unique<IniDocument>((fs::path(storageDir_) / name).string(), &writer_);
}

}  // namespace hog::sdl
