// Reading the promotion site's tagged pages and the addresses they name.
//
// A page is text with tags: "<name>" opens an element, "</name>" closes it
// (no attributes, no spaces). One moreGames element holds game elements,
// each with gameName, gameDescription, gameImage, gameURL and gamePrice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hog::moregames {

// The text between the first "<name>" and the first "</name>" of the text;
// empty when either is missing (or the closing tag comes first).
std::string_view split(std::string_view text, std::string_view name);

struct Game {
  std::string title;        // "#" breaks the line
  std::string description;  // "#" breaks the line
  std::string image;        // the picture's address as the page gives it
  std::string url;          // the store page
  std::string price;        // read, not shown
};

// At most this many games are read from a page: the list does not scroll,
// and every game starts a picture download.
inline constexpr std::size_t kMaxGames = 32;

// The games of a page in page order. Empty when the page has no moreGames
// element or its opening and closing game tags do not pair up. A game that
// lacks an element takes it from a later game (or the empty text), since
// every lookup finds the first occurrence in the rest of the page.
std::vector<Game> parse(std::string_view page);

// Resolves an address found on a page against the page's own address, as a
// browser does ("img/a.png", "../img/a.png", "/img/a.png", "//host/a.png",
// or a full address). Empty for an empty reference.
std::string resolve(std::string_view base, std::string_view ref);

}  // namespace hog::moregames
