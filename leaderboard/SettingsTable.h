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

struct GsKey {
  int entry = 0;
  int sub = -1;  // -1: the entry alone
  GsKey(int e) : entry(e) {}  // implicit: entries are written as plain numbers
  GsKey(int e, int s) : entry(e), sub(s) {}
  auto operator<=>(const GsKey&) const = default;
};

class GsTable {
 public:
  using Value = std::variant<double, std::string, Color>;
  GsTable() = default;
  GsTable(std::initializer_list<std::pair<const GsKey, Value>> entries) : entries_(entries) {}

  // Each gives its default (0, "", black) for a missing entry or one of another kind.
  double number(GsKey key) const { return get<double>(key, 0.0); }
  int whole(GsKey key) const { return static_cast<int>(number(key)); }
  std::string text(GsKey key) const { return get<std::string>(key, std::string()); }
  Color color(GsKey key) const { return get<Color>(key, kBlack); }
  void set(GsKey key, double value) { entries_[key] = value; }
  void set(GsKey key, std::string value) { entries_[key] = std::move(value); }
  void set(GsKey key, Color value) { entries_[key] = value; }

 private:
  template <class T>
  T get(GsKey key, T def) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
  }
  std::map<GsKey, Value> entries_;
};

}  // namespace hog
