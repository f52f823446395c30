#include "shell/SaveFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "shell/StateFields.h"

namespace hog {

namespace {

// What each saved field reads as when its key is missing or bad: its value
// in a fresh state, numbers and texts each in the table's order.
struct Fallbacks {
  std::vector<std::int64_t> numbers;
  std::vector<std::string> texts;

  template <class T>
  void operator()(const std::string&, const T&) {}
  template <class T>
  void operator()(const std::string&, const T& field, const NumberRule&) {
    numbers.push_back(static_cast<std::int64_t>(asNumber(field)));
  }
  void operator()(const std::string&, const std::string& field, const TextRule&) { texts.push_back(field); }
};

// NaN stands for a missing key or a value that is not a number; a fraction
// is cut off. Every bound is at most 2^53 - 1, so each is exact as a double.
std::int64_t applyRule(double value, const NumberRule& rule, std::int64_t fallback) {
  if (std::isnan(value)) return fallback;
  value = std::trunc(value);
  if (value >= static_cast<double>(rule.lo) && value <= static_cast<double>(rule.hi))
    return static_cast<std::int64_t>(value);
  if (!rule.clamp) return fallback;
  return value < static_cast<double>(rule.lo) ? rule.lo : rule.hi;
}

// Reads the saved fields; the others keep what they hold.
struct Reader {
  IniFile* ini;  // null when there is no file
  const Fallbacks& fallbacks;
  std::size_t number = 0, text = 0;  // the next fallback of each

  template <class T>
  void operator()(const std::string&, T&) {}
  template <class T>
  void operator()(const std::string& key, T& field, const NumberRule& rule) {
    constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
    const double value = ini ? ini->readNumber(kSaveSection, key, kUnread) : kUnread;
    field = static_cast<T>(applyRule(value, rule, fallbacks.numbers[number++]));
  }
  void operator()(const std::string&, std::string& field, const TextRule& rule) {
    const std::string& fallback = fallbacks.texts[text++];
    field = ini ? ini->readText(kSaveSection, rule.key, fallback) : fallback;
    if (field.empty()) field = fallback;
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
  const GlobalState fresh;
  Fallbacks fallbacks;
  forEachField(fresh, fallbacks);
  forEachField(g, Reader{ini.get(), fallbacks});
}

bool writeSave(Files& files, const GlobalState& g) {
  std::unique_ptr<IniFile> ini = files.openIni(kSaveFile);
  if (!ini) return false;
  forEachField(g, Writer{*ini});
  return ini->close();
}

}  // namespace hog
