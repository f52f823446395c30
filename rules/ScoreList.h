// The rows of the score list, the reply to wire::kList, as the server writes
// them and the game reads them: "name,score" rows joined by "|", no "|" after
// the last. Header-only, with no platform in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Scoring.h"
#include "rules/Wire.h"

namespace hog::wire {

// A name as it goes into a row: "," and "|" would split the row, so they
// become the look-alikes "‚" (U+201A) and "¦" (U+00A6).
inline std::string listName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == kFieldSeparator) {
      out += "\u201A";
    } else if (c == kRowSeparator) {
      out += "\u00A6";
    } else {
      out += c;
    }
  }
  return out;
}

// Adds the row of a record to a list.
inline void addListRow(std::string& list, std::string_view name, long long score) {
  if (!list.empty()) list += kRowSeparator;
  list += listName(name);
  list += kFieldSeparator;
  list += std::to_string(score);
}

// Splits at a one-character separator. Every separator ends a piece, empty
// ones too; the last piece is kept only when it is not empty ("a,b," gives
// "a", "b"; ",a" gives "" and "a").
inline std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    if (c == separator) {
      pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

struct ListRow {
  std::string name;
  std::string score;
  bool operator==(const ListRow&) const = default;
};

// The rows of a list in order: each "|"-separated piece, its first field the
// name and its second the score (a missing one empty), further ones ignored.
inline std::vector<ListRow> readList(std::string_view text) {
  std::vector<ListRow> rows;
  for (const std::string& row : split(text, kRowSeparator)) {
    std::vector<std::string> fields = split(row, kFieldSeparator);
    fields.resize(std::max<std::size_t>(fields.size(), 2));
    rows.push_back({std::move(fields[0]), std::move(fields[1])});
  }
  return rows;
}

// The longest list the game reads; any longer reply is no list. Far above
// the longest the server writes: kMaxListRows rows of the longest name (4
// bytes a character at most, a look-alike 3) and the highest score.
inline constexpr std::size_t kMaxListBytes = 16 * 1024;
constexpr std::size_t decimalDigits(std::int64_t n) { return n < 10 ? 1 : 1 + decimalDigits(n / 10); }
inline constexpr std::size_t kMaxRowBytes = 4 * kMaxNameChars + 1 + decimalDigits(rules::kMaxScore) + 1;
static_assert(kMaxListRows * kMaxRowBytes <= kMaxListBytes, "every list the server writes is read");

}  // namespace hog::wire
