#include "shell/SaveFile.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "shell/Run.h"

namespace hog {

namespace {

// What a numeric key accepts, and what a value outside that becomes.
struct NumberRule {
  std::int64_t fallback;  // for a missing key, or a value that is not a number
  std::int64_t lo, hi;
  bool clamp;             // outside lo..hi: the nearest bound, else the fallback
};

constexpr std::int64_t kNoLimit = std::numeric_limits<int>::max();

// Walks the 58 keys in file order, giving each to the visitor with its field.
template <class State, class Visitor>
void forEachKey(State& g, Visitor&& visit) {
  visit.number("muted", g.muted, {1, 0, 1, false});
  visit.number("credits", g.credits, {0, 0, kMaxScore, true});
  visit.text("current", g.current, "Main_Screen");
  visit.text("playername", g.uname, "Enter Name");
  visit.number("level", g.level, {1, 1, kRunOver, true});
  visit.number("hog1", g.hog1, {0, 0, kNoLimit, true});
  visit.number("score", g.score, {0, 0, kMaxScore, true});
  visit.number("multiplier", g.multiplier, {1, 1, kMaxScore, true});
  for (int i = 1; i <= 40; ++i)
    visit.number("random_number_" + std::to_string(i), g.random_number[i], {0, 1, 40, false});
  for (int i = 1; i <= 10; ++i)
    visit.number("random_level_" + std::to_string(i), g.random_level[i], {0, 1, 10, false});
}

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

struct Reader {
  IniFile* ini;  // null when there is no file

  template <class Number>
  void number(const std::string& key, Number& field, const NumberRule& rule) {
    constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
    field = static_cast<Number>(applyRule(ini ? ini->readNumber(kSaveSection, key, kUnread) : kUnread, rule));
  }
  void text(const std::string& key, std::string& field, const char* fallback) {
    field = ini ? ini->readText(kSaveSection, key, fallback) : fallback;
    if (field.empty()) field = fallback;
  }
};

struct Writer {
  IniFile& ini;

  template <class Number>
  void number(const std::string& key, Number field, const NumberRule&) {
    ini.writeNumber(kSaveSection, key, static_cast<double>(field));
  }
  void text(const std::string& key, const std::string& field, const char*) {
    ini.writeText(kSaveSection, key, field);
  }
};

}  // namespace

void readSave(Files& files, GlobalState& g) {
  // Only an existing file is opened: reading never creates one.
  std::unique_ptr<IniFile> ini = files.storageExists(kSaveFile) ? files.openIni(kSaveFile) : nullptr;
  forEachKey(g, Reader{ini.get()});
  // Nothing to commit: the file is released unchanged.
}

bool writeSave(Files& files, const GlobalState& g) {
  std::unique_ptr<IniFile> ini = files.openIni(kSaveFile);
  if (!ini) return false;
  forEachKey(g, Writer{*ini});
  return ini->close();
}

}  // namespace hog
