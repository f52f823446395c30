#include "shell/SaveFile.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "shell/StateFields.h"

namespace hog {

namespace {

// NaN stands for a missing key or a value that is not a number; a fraction
// is cut off. Every bound is at most 2^53 - 1, so each is exact as a double.
std::int64_t applyRule(double value, const NumberRule& rule) {
  if (std::isnan(value)) return rule.fallback;
  value = std::trunc(value);
  if (value >= static_cast<double>(rule.lo) && value <= static_cast<double>(rule.hi))
    return static_cast<std::int64_t>(value);
  if (!rule.clamp) return rule.fallback;
  return value < static_cast<double>(rule.lo) ? rule.lo : rule.hi;
}

// Reads the saved fields; the others keep what they hold.
struct Reader {
  IniFile* ini;  // null when there is no file

  template <class T>
  void operator()(const std::string&, T&) const {}
  template <class T>
  void operator()(const std::string& key, T& field, const NumberRule& rule) const {
    constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
    field = static_cast<T>(applyRule(ini ? ini->readNumber(kSaveSection, key, kUnread) : kUnread, rule));
  }
  void operator()(const std::string&, std::string& field, const TextRule& rule) const {
    field = ini ? ini->readText(kSaveSection, rule.key, rule.fallback) : rule.fallback;
    if (field.empty()) field = rule.fallback;
  }
};

struct Writer {
  IniFile& ini;

  template <class T>
  void operator()(const std::string&, const T&) const {}
  template <class T>
  void operator()(const std::string& key, const T& field, const NumberRule&) const {
    ini.writeNumber(kSaveSection, key, static_cast<double>(asNumber(field)));
  }
  void operator()(const std::string&, const std::string& field, const TextRule& rule) const {
    ini.writeText(kSaveSection, rule.key, field);
  }
};

}  // namespace

void readSave(Files& files, GlobalState& g) {
  // Opened whatever is in its place, so that one the storage refuses is told
  // of at start-up; nothing is written, so reading never creates the file.
  std::unique_ptr<IniFile> ini = files.openIni(kSaveFile);
  forEachField(g, Reader{ini.get()});
}

bool writeSave(Files& files, const GlobalState& g) {
  std::unique_ptr<IniFile> ini = files.openIni(kSaveFile);
  if (!ini) return false;
  forEachField(g, Writer{*ini});
  return ini->close();
}

}  // namespace hog
