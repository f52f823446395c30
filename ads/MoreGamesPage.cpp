#include "ads/MoreGamesPage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace hog::moregames {

namespace {

constexpr auto npos = std::string_view::npos;

std::string openTag(std::string_view name) { return "<" + std::string(name) + ">"; }
std::string closeTag(std::string_view name) { return "</" + std::string(name) + ">"; }

std::size_t countOf(std::string_view text, std::string_view tag) {
  std::size_t n = 0;
  for (std::size_t at = text.find(tag); at != npos; at = text.find(tag, at + tag.size())) ++n;
  return n;
}

// The places of one tag in a text, asked for in increasing order of start:
// "the first occurrence at or after this place" in amortised constant time,
// so reading a page stays linear in its size however its games are shaped.
class TagPlaces {
 public:
  TagPlaces(std::string_view text, std::string tag) : tag_(std::move(tag)) {
    for (std::size_t at = text.find(tag_); at != npos; at = text.find(tag_, at + tag_.size()))
      places_.push_back(at);
  }
  std::size_t firstFrom(std::size_t from) {
    while (next_ < places_.size() && places_[next_] < from) ++next_;
    return next_ < places_.size() ? places_[next_] : npos;
  }
  std::size_t size() const { return tag_.size(); }

 private:
  std::string tag_;
  std::vector<std::size_t> places_;
  std::size_t next_ = 0;
};

// One element looked up with split semantics in the text from a place on.
class ElementFinder {
 public:
  ElementFinder(std::string_view text, std::string_view name)
      : text_(text), open_(text, openTag(name)), close_(text, closeTag(name)) {}
  std::string contentFrom(std::size_t from) {
    const std::size_t open = open_.firstFrom(from);
    const std::size_t close = close_.firstFrom(from);
    if (open == npos || close == npos || close < open + open_.size()) return {};
    const std::size_t begin = open + open_.size();
    return std::string(text_.substr(begin, close - begin));
  }

 private:
  std::string_view text_;
  TagPlaces open_, close_;
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// RFC 3986 section 5.2.4 on an absolute path.
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view seg = path.substr(start, slash == npos ? npos : slash - start);
    const bool last = slash == npos;
    if (seg == "..") {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else if (seg == ".") {
      if (last) out.emplace_back();
    } else {
      out.push_back(seg);
    }
    if (last) break;
    start = slash + 1;
  }
  std::string result;
  for (std::string_view seg : out) {
    result += '/';
    result += seg;
  }
  return result.empty() ? "/" : result;
}

}  // namespace

std::string_view split(std::string_view text, std::string_view name) {
  const std::string open = openTag(name);
  const std::size_t at = text.find(open);
  const std::size_t close = text.find(closeTag(name));
  if (at == npos || close == npos || close < at + open.size()) return {};
  return text.substr(at + open.size(), close - at - open.size());
}

std::vector<Game> parse(std::string_view page) {
  const std::string_view list = split(page, "moreGames");
  const std::string gameClose = closeTag("game");
  const std::size_t count = countOf(list, openTag("game"));
  if (count != countOf(list, gameClose)) return {};

  std::array<ElementFinder, 5> finders{ElementFinder(list, "gameName"), ElementFinder(list, "gameDescription"),
                                       ElementFinder(list, "gameImage"), ElementFinder(list, "gameURL"),
                                       ElementFinder(list, "gamePrice")};
  std::vector<Game> games;
  std::size_t from = 0;  // the rest of the list starts here
  for (std::size_t i = 0; i < count && i < kMaxGames; ++i) {
    games.push_back({finders[0].contentFrom(from), finders[1].contentFrom(from), finders[2].contentFrom(from),
                     finders[3].contentFrom(from), finders[4].contentFrom(from)});
    // The next game's lookups start just after the "<" of this game's closing tag.
    from = list.find(gameClose, from) + 1;
  }
  return games;
}

std::string scheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  return lower(url.substr(0, colon));
}

std::string resolve(std::string_view base, std::string_view ref) {
  if (ref.empty()) return {};
  if (!scheme(ref).empty()) return std::string(ref);

  const std::string baseScheme = scheme(base);
  std::string_view rest = base.substr(baseScheme.empty() ? 0 : baseScheme.size() + 1);
  std::string prefix = baseScheme.empty() ? "" : baseScheme + ":";  // scheme and authority
  if (rest.starts_with("//")) {
    const std::size_t end = rest.find_first_of("/?#", 2);
    prefix += rest.substr(0, end);
    rest = end == npos ? std::string_view{} : rest.substr(end);
  }
  if (ref.starts_with("//")) return (baseScheme.empty() ? "" : baseScheme + ":") + std::string(ref);

  const std::string_view basePath = rest.substr(0, rest.find_first_of("?#"));
  if (ref[0] == '#') return std::string(base.substr(0, base.find('#'))) + std::string(ref);
  if (ref[0] == '?') return prefix + std::string(basePath) + std::string(ref);

  const std::size_t tail = ref.find_first_of("?#");
  const std::string_view refPath = ref.substr(0, tail);
  const std::string_view refTail = tail == npos ? std::string_view{} : ref.substr(tail);
  std::string merged;
  if (refPath[0] == '/') {
    merged = refPath;
  } else {
    const std::size_t slash = basePath.rfind('/');
    merged = (slash == npos ? std::string("/") : std::string(basePath.substr(0, slash + 1))) + std::string(refPath);
  }
  return prefix + removeDotSegments(merged) + std::string(refTail);
}

bool isPictureAddress(std::string_view url) {
  const std::string s = scheme(url);
  return s == "http" || s == "https";
}

bool isStoreAddress(std::string_view url) {
  const std::string s = scheme(url);
  return s == "http" || s == "https" || s == "market" || s == "amzn" || s == "itms-apps";
}

}  // namespace hog::moregames
