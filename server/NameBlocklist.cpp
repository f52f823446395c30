/*
 * Tells whether a player name holds a blocked word by folding both to one plain form and looking
 * for the word inside the name. The words are folded once, in the constructor, which fromFile also
 * goes through; blocks folds the name on each call. Both sides must go through foldName, or equal
 * words would no longer match.
 */
#include "server/NameBlocklist.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace hog::server {
namespace {

// The base letters of U+00C0 to U+017F, by code point ranges.
struct Folding {
  // Both ends are included.
  char32_t first, last;
  const char* base;  // empty: dropped
};

constexpr Folding kFoldings[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},   {0xCC, 0xCF, "i"},
    {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},   {0xD7, 0xD7, ""},    {0xD8, 0xD8, "o"},
    {0xD9, 0xDC, "u"},   {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},  {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},
    {0xE6, 0xE6, "ae"},  {0xE7, 0xE7, "c"},   {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},
    {0xF1, 0xF1, "n"},   {0xF2, 0xF6, "o"},   {0xF7, 0xF7, ""},    {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},
    {0xFD, 0xFD, "y"},   {0xFE, 0xFE, "th"},  {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"},
    {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"}, {0x11C, 0x123, "g"}, {0x124, 0x127, "h"}, {0x128, 0x131, "i"},
    {0x132, 0x133, "ij"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"}, {0x139, 0x142, "l"}, {0x143, 0x14B, "n"},
    {0x14C, 0x151, "o"}, {0x152, 0x153, "oe"}, {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"},
    {0x168, 0x173, "u"}, {0x174, 0x175, "w"}, {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
    {0x300, 0x36F, ""},  // combining accents
};

// The UTF-8 sequence starting at `pos` (advanced past it) and its code
// point; a byte that starts no valid sequence stands for itself.
char32_t next(std::string_view text, std::size_t& pos, std::string_view& bytes) {
  const std::size_t start = pos;
  auto lead = static_cast<unsigned char>(text[pos++]);
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For "ä", 0xC3
  // 0xA4: one follows, 0xC3 & 0x1F is 3, and 3 << 6 | 0x24 is 0xE4, which folds to "a".
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = extra ? lead & (0x3F >> extra) : lead;
  // Stops at the end of the text or at a byte that continues nothing, so a cut-off sequence is
  // never read past its end. At least the lead byte is consumed each time, which lets foldName's
  // loop finish.
  for (int i = 0; i < extra && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80; ++i)
    code = code << 6 | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  bytes = text.substr(start, pos - start);
  return code;
}

}  // namespace

std::string foldName(std::string_view text) {
  std::string folded;
  for (std::size_t pos = 0; pos < text.size();) {
    std::string_view bytes;
    char32_t code = next(text, pos, bytes);
    if (code < 0x80) {
      char c = static_cast<char>(code);
      if (c >= 'A' && c <= 'Z') folded += static_cast<char>(c - 'A' + 'a');
      else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) folded += c;
      // Spaces and punctuation end up here with nothing added: "B-a d" becomes "bad".
      continue;
    }
    auto folding = std::ranges::find_if(kFoldings, [code](const Folding& f) { return code >= f.first && code <= f.last; });
    // A character outside the table keeps its own bytes, so words in other scripts match byte for
    // byte.
    folded += folding != std::end(kFoldings) ? std::string_view(folding->base) : bytes;
  }
  return folded;
}

NameBlocklist::NameBlocklist(std::vector<std::string> words) {
  // A word that folds to nothing, such as a blank line or "--", has to be left out: an empty
  // string is found in every name and would block them all.
  for (const std::string& word : words)
    if (std::string folded = foldName(word); !folded.empty()) words_.push_back(std::move(folded));
}

NameBlocklist NameBlocklist::fromFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("can't read the blocked names in " + file.string());
  std::vector<std::string> words;
  // Only a "#" in the first column makes a comment. Blank lines are passed on, and the constructor
  // drops them.
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with('#')) words.push_back(line);
  return NameBlocklist(std::move(words));
}

bool NameBlocklist::blocks(std::string_view name) const {
  if (words_.empty()) return false;
  const std::string folded = foldName(name);
  return std::ranges::any_of(words_, [&](const std::string& word) { return folded.find(word) != std::string::npos; });
}

}  // namespace hog::server
