#include "ads/MoreGamesPage.h"

#include <algorithm>
#include <array>

#include "rules/Addresses.h"

namespace hog::moregames {

namespace {

constexpr auto npos = std::string_view::npos;

std::string openTag(std::string_view name) { return "<" + std::string(name) + ">"; }
std::string closeTag(std::string_view name) { return "</" + std::string(name) + ">"; }

// The elements of a game, in the order of a Game's fields, then game itself.
constexpr std::array<std::string_view, 6> kNames = {"gameName", "gameDescription", "gameImage",
                                                    "gameURL", "gamePrice", "game"};
constexpr std::size_t kGame = 5;

// The places of one tag in the list, asked for in increasing order of start:
// "the first one at or after this place" in amortised constant time.
class TagPlaces {
 public:
  void add(std::size_t at) { places_.push_back(at); }
  std::size_t count() const { return places_.size(); }
  std::size_t firstFrom(std::size_t from) {
    while (next_ < places_.size() && places_[next_] < from) ++next_;
    return next_ < places_.size() ? places_[next_] : npos;
  }

 private:
  std::vector<std::size_t> places_;
  std::size_t next_ = 0;
};

// Every opening and closing tag of the names above, found in one pass over
// the list, so reading a page stays linear in its size whatever its shape.
struct ListTags {
  std::array<TagPlaces, kNames.size()> open, close;

  explicit ListTags(std::string_view list) {
    for (std::size_t at = list.find('<'); at != npos; at = list.find('<', at + 1)) {
      const bool closing = at + 1 < list.size() && list[at + 1] == '/';
      const std::size_t nameAt = at + 1 + (closing ? 1 : 0);
      const std::size_t end = list.find_first_of("<>", nameAt);
      if (end == npos || list[end] != '>') continue;
      const auto name = std::find(kNames.begin(), kNames.end(), list.substr(nameAt, end - nameAt));
      if (name != kNames.end()) (closing ? close : open)[name - kNames.begin()].add(at);
    }
  }

  // The content of element i in the list from a place on, as split would find it there.
  std::string contentFrom(std::string_view list, std::size_t i, std::size_t from) {
    const std::size_t openAt = open[i].firstFrom(from);
    const std::size_t closeAt = close[i].firstFrom(from);
    if (openAt == npos || closeAt == npos) return {};
    const std::size_t begin = openAt + kNames[i].size() + 2;  // after "<name>"
    return closeAt < begin ? std::string() : std::string(list.substr(begin, closeAt - begin));
  }
};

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
  ListTags tags(list);
  const std::size_t count = tags.open[kGame].count();
  if (count != tags.close[kGame].count()) return {};

  std::vector<Game> games;
  std::size_t from = 0;  // the rest of the list starts here
  for (std::size_t i = 0; i < count && i < kMaxGames; ++i) {
    games.push_back({tags.contentFrom(list, 0, from), tags.contentFrom(list, 1, from), tags.contentFrom(list, 2, from),
                     tags.contentFrom(list, 3, from), tags.contentFrom(list, 4, from)});
    // The next game's lookups start just after the "<" of this game's closing tag.
    from = tags.close[kGame].firstFrom(from) + 1;
  }
  return games;
}

std::string resolve(std::string_view base, std::string_view ref) {
  if (ref.empty()) return {};
  if (!rules::scheme(ref).empty()) return std::string(ref);

  const std::string baseScheme = rules::scheme(base);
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

}  // namespace hog::moregames
