// Words that no player name may hold, from an operator's file: one word or
// phrase a line, "#" starting a comment line. A name holds a word when the
// word's letters and digits, folded (below), appear in a row among the
// name's: "Bad Word", "BADWORD" and "bädwörd" all hold "badword". Substrings,
// not whole words, so that gluing words together or spacing letters apart
// gets past nothing; the file then lists whole words, not short fragments
// that innocent names hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hog::server {

// `text` with case and accents folded away: ASCII letters lower-cased,
// Latin letters with accents (U+00C0 to U+017F) as their base letters
// ("é" "e", "ß" "ss", "Œ" "oe"), combining accents dropped, every other
// ASCII character that is not a letter or digit dropped; other characters
// kept as they are. `text` is UTF-8 (a name that passed checkName).
std::string foldName(std::string_view text);

class NameBlocklist {
 public:
  NameBlocklist() = default;
  explicit NameBlocklist(std::vector<std::string> words);
  // The words of `file`; throws std::runtime_error when it can't be read.
  static NameBlocklist fromFile(const std::filesystem::path& file);

  bool blocks(std::string_view name) const;
  bool empty() const { return words_.empty(); }

 private:
  std::vector<std::string> words_;  // folded, none empty
};

}  // namespace hog::server
