/*
 * Turns lists of asset names into the text of one C++ header and writes it only when it differs
 * from the file already there. Each name passes through constantFor, which makes an identifier of
 * it or returns an empty string, and that empty string ends the run before any file is opened. The
 * whole text is built in memory first, so a bad name leaves the existing header as it was. Within
 * a list the names must differ before their first dot, since that part alone becomes the constant,
 * and a list needs at least one name, as C++ has no array of zero elements.
 */
#include "Names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

namespace assetgen {

namespace {

// The C++ keywords, alternative spellings such as "and" and "xor_eq" included, because the
// compiler accepts none of them as the name of a constant. The views point at string literals,
// which live as long as the program, so the set owns no text.
const std::set<std::string_view> kKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

// The constant that names `name`; empty when it makes no C++ name.
std::string constantFor(const std::string& name) {
  // Cuts at the first dot, not the last: "a.b.ogg" gives "a". Without a dot find returns npos and
  // substr keeps the whole name; a name that begins with a dot gives an empty id, which is refused
  // below.
  std::string id = name.substr(0, name.find('.'));
  // std::isalnum is undefined for negative values, and a plain char may be negative for bytes
  // above 127, hence the cast.
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // The empty test must come first, as id[0] is read right after it. A leading digit is refused
  // although digits may follow: "2door" fails, "door2" passes.
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) || !std::all_of(id.begin(), id.end(), word)) return "";
  // "default.png" has become "default" by now and leaves as "default_"; "door" is no keyword and
  // stays as it is.
  return kKeywords.count(id) ? id + "_" : id;
}

}  // namespace

bool writeNames(const std::string& file, const std::string& about, const std::vector<NameList>& lists) {
  std::string text = "// Written by tools/assetgen: " + about + "\n#pragma once\n";
  for (const NameList& list : lists) {
    text += "\nnamespace hog::" + list.space + " {\n\n";
    // Gathers the array alongside the constants but is appended after them, because kAll refers to
    // each constant and so must follow their definitions.
    std::string all = "\n// Every name above, in this order.\ninline constexpr const char* kAll[] = {";
    for (const std::string& name : list.names) {
      const std::string id = constantFor(name);
      if (id.empty()) {
        std::fprintf(stderr, "assetgen: the name %s makes no C++ name\n", name.c_str());
        return false;
      }
      // The identifier has lost the extension but the value keeps it: "door.png" gives door[] =
      // "door.png". The name goes between the quotes as it is, without escaping.
      text += "inline constexpr char " + id + "[] = \"" + name + "\";\n";
      // Compares addresses, not text, so that only the first element goes without a comma, even if
      // a later name had the same text.
      all += (&name == &list.names.front() ? "" : ", ") + id;
    }
    text += all + "};\n\n}  // namespace hog::" + list.space + "\n";
  }
  std::ifstream old(file, std::ios::binary);
  // Both streams are binary so that the bytes compare exactly, with no translation of line ends. A
  // header that can't be opened, as on the first run, skips the comparison and is written. An
  // equal one returns early and keeps its modification time, which is what build tools go by.
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) return true;
  std::ofstream out(file, std::ios::binary);
  // False too when the file could not be opened for writing, since the stream is then already in a
  // failed state; no message is printed in that case.
  return static_cast<bool>(out << text);
}

}  // namespace assetgen
