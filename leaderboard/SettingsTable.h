// A configuration table of the leaderboard controller: entries addressed by a
// number or by a pair of numbers ("3,1"); an entry alone and a pair that
// begins with the same number are different entries.
#pragma once

#include <compare>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "runtime/Types.h"

namespace hog {

struct SettingsKey {
  int entry = 0;
  int sub = -1;  // -1: the entry alone
  SettingsKey(int e) : entry(e) {}  // implicit: entries are written as plain numbers
  SettingsKey(int e, int s) : entry(e), sub(s) {}
  auto operator<=>(const SettingsKey&) const = default;
};

class SettingsTable {
 public:
  using Value = std::variant<double, std::string, Color>;
  SettingsTable() = default;
  SettingsTable(std::initializer_list<std::pair<const SettingsKey, Value>> entries) : entries_(entries) {}

  // Each gives its default (0, "", black) for a missing entry or one of another kind.
  double number(SettingsKey key) const { return get<double>(key, 0.0); }
  int whole(SettingsKey key) const { return static_cast<int>(number(key)); }
  std::string text(SettingsKey key) const { return get<std::string>(key, std::string()); }
  Color color(SettingsKey key) const { return get<Color>(key, kBlack); }
  void set(SettingsKey key, double value) { entries_[key] = value; }
  void set(SettingsKey key, std::string value) { entries_[key] = std::move(value); }
  void set(SettingsKey key, Color value) { entries_[key] = value; }

 private:
  template <class T>
  T get(SettingsKey key, T def) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
  }
  std::map<SettingsKey, Value> entries_;
};

}  // namespace hog
