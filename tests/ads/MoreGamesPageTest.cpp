// Reading the promotion pages: the tag lookups, the list of games with its
// tolerance of broken pages, and the addresses the pages name.
#include "ads/MoreGamesPage.h"

#include <gtest/gtest.h>

#include <random>

#include "rules/Addresses.h"

namespace hog::moregames {
namespace {

// Checks how the text of a promotion page becomes a list of games and which of its addresses may
// be used. split cuts out the text between two tags, parse reads the games inside the moreGames
// element, and resolve completes a picture's address from that of its page. No network or running
// game is involved: the input is text put together by hand, by small helpers or from seeded random
// numbers. parse is also compared with a simpler reader that really cuts the text after each game.
std::string game(const std::string& name, const std::string& image = "img/a.png",
                 const std::string& url = "market://details?id=a") {
  return "<game><gameName>" + name + "</gameName><gameDescription>About " + name +
         "</gameDescription><gameImage>" + image + "</gameImage><gameURL>" + url +
         "</gameURL><gamePrice>Free</gamePrice></game>";
}

std::vector<std::string> titles(const std::vector<Game>& games) {
  std::vector<std::string> out;
  for (const Game& g : games) out.push_back(g.title);
  return out;
}

// Missing tags, tags in the wrong order and an empty element all give empty text, so a caller
// cannot tell them apart by the result. A tag name must match whole: ab is not taken for a.
TEST(MoreGamesSplit, TakesTheTextBetweenTheFirstOpeningAndTheFirstClosingTag) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"x<a>inner</a>y", "inner"},
      {"<a>one</a><a>two</a>", "one"},
      {"<a>outer<a>inner</a></a>", "outer<a>inner"},  // no nesting: first occurrences
      {"<a>no end", ""},
      {"no start</a>", ""},
      {"</a>closing first<a>", ""},
      {"<ab>longer name</ab>", ""},
      {"<a></a>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.text, "a"), c.expected) << c.text;
}

TEST(MoreGamesParse, ReadsEveryGameInPageOrder) {
  const auto games =
      parse("junk before<moreGames>\n" + game("One", "img/1.png", "market://details?id=one") + "\n" +
            game("Two") + "</moreGames>junk after");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].title, "One");
  EXPECT_EQ(games[0].description, "About One");
  EXPECT_EQ(games[0].image, "img/1.png");
  EXPECT_EQ(games[0].url, "market://details?id=one");
  EXPECT_EQ(games[0].price, "Free");
  EXPECT_EQ(games[1].title, "Two");
}

TEST(MoreGamesParse, BrokenPagesGiveAnEmptyListOrWhatFirstOccurrencesFind) {
  std::string binary;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(random() & 0xFF);
  // Unequal numbers of opening and closing game tags, such as three against two, give no games at
  // all, not the two whole ones. In the nameless row the first name found from the first game
  // onward is B, and after that game's closing tag it is B again, hence two Bs.
  struct Case {
    std::string name;
    std::string page;
    std::vector<std::string> titles;
  } cases[] = {
      {"no moreGames element", game("A") + game("B"), {}},
      {"moreGames never closed", "<moreGames>" + game("A"), {}},
      {"three opening, two closing game tags",
       "<moreGames>" + game("A") + game("B") + "<game><gameName>C</gameName></moreGames>", {}},
      {"longer tag names are not game tags", "<moreGames><gameName>A</gameName></moreGames>", {}},
      {"empty list", "<moreGames></moreGames>", {}},
      {"binary junk", binary, {}},
      {"a nameless game takes the next game's name",
       "<moreGames><game><gameImage>i</gameImage></game>" + game("B") + "</moreGames>", {"B", "B"}},
      {"contents stand as they are", "<moreGames><game><gameName> A &amp; B#2 </gameName></game></moreGames>",
       {" A &amp; B#2 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(parse(c.page)), c.titles) << c.name;
}

// An element is searched for from its game onward, past the game's own closing tag. A has no
// picture and gets B's; after B nothing names one, so C's is empty. No game has a price, so even
// A's is empty.
TEST(MoreGamesParse, AMissingElementComesFromALaterGameOrIsEmpty) {
  const auto games = parse(
      "<moreGames>"
      "<game><gameName>A</gameName><gameURL>market://a</gameURL></game>"
      "<game><gameName>B</gameName><gameImage>img/b.png</gameImage><gameURL>market://b</gameURL></game>"
      "<game><gameName>C</gameName></game>"
      "</moreGames>");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].image, "img/b.png");  // taken from B
  EXPECT_EQ(games[1].image, "img/b.png");
  EXPECT_EQ(games[2].image, "");
  EXPECT_EQ(games[2].url, "");
  EXPECT_EQ(games[0].price, "");
}

TEST(MoreGamesParse, AHugePageIsReadUpToTheListLimit) {
  // An empty game takes 13 characters, so the page passes 1048576 with 80659 of them. The list
  // must stop at kMaxGames, and the nameless games still count as entries.
  std::string page = "<moreGames>";
  while (page.size() < (1u << 20)) page += "<game></game>";
  page += "</moreGames>";
  const auto games = parse(page);
  EXPECT_EQ(games.size(), kMaxGames);
  EXPECT_EQ(games.front().title, "");
}

// The list reader keeps places instead of cutting the text; it must read
// exactly what cutting the text after each game would read.
std::vector<Game> parseByCutting(std::string_view page) {
  std::string text(split(page, "moreGames"));
  auto count = [&](const std::string& tag) {
    std::size_t n = 0;
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size())) ++n;
    return n;
  };
  const std::size_t games = count("<game>");
  if (games != count("</game>")) return {};
  std::vector<Game> out;
  for (std::size_t i = 0; i < games && i < kMaxGames; ++i) {
    out.push_back({std::string(split(text, "gameName")), std::string(split(text, "gameDescription")),
                   std::string(split(text, "gameImage")), std::string(split(text, "gameURL")),
                   std::string(split(text, "gamePrice"))});
    // Cuts up to and including the first character of the closing tag. The rest of that tag no
    // longer matches, so the next round finds the following game's end. The equal counts checked
    // above guarantee a closing tag to find in each round.
    text.erase(0, text.find("</game>") + 1);
  }
  return out;
}

// Strings together up to 59 random pieces, whole tags as well as stray brackets and letters, so
// tags come unbalanced, repeated and out of order. One seeded generator runs through all 400
// pages, so a single page cannot be made again from its index alone; the failure message prints
// its text instead.
TEST(MoreGamesParse, ReadsWhatCuttingThePageAfterEachGameWouldRead) {
  const std::vector<std::string> pieces = {
      "<game>", "</game>", "<gameName>", "</gameName>", "<gameImage>", "</gameImage>", "<gameURL>",
      "</gameURL>", "<gameDescription>", "</gameDescription>", "<gamePrice>", "</gamePrice>", "x", "yz", "<", ">"};
  std::mt19937 random(42);
  for (int page = 0; page < 400; ++page) {
    std::string text = "<moreGames>";
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    text += "</moreGames>";
    const auto expected = parseByCutting(text);
    const auto got = parse(text);
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].title, expected[i].title) << text;
      EXPECT_EQ(got[i].description, expected[i].description) << text;
      EXPECT_EQ(got[i].image, expected[i].image) << text;
      EXPECT_EQ(got[i].url, expected[i].url) << text;
      EXPECT_EQ(got[i].price, expected[i].price) << text;
    }
  }
}

// Steps above the root stop there: three steps up from /promo/ still lead to /img/. A reference
// starting with two slashes takes over the page's scheme but not its port 8765. The page's own
// query and fragment are dropped, the picture's are kept, and an empty reference stays empty
// instead of naming the page.
TEST(MoreGamesAddresses, RelativePictureAddressesResolveAgainstThePage) {
  const std::string page = "http://127.0.0.1:8765/promo/more_games_latest_play.htm";
  struct Case {
    std::string base, ref, expected;
  } cases[] = {
      {page, "img/game1.png", "http://127.0.0.1:8765/promo/img/game1.png"},
      {page, "./img/game1.png", "http://127.0.0.1:8765/promo/img/game1.png"},
      {page, "../img/game1.png", "http://127.0.0.1:8765/img/game1.png"},
      {page, "../../../img/x/../game1.png", "http://127.0.0.1:8765/img/game1.png"},
      {page, "/pictures/game1.png", "http://127.0.0.1:8765/pictures/game1.png"},
      {page, "//127.0.0.2/game1.png", "http://127.0.0.2/game1.png"},
      {page, "img/game1.png?v=2#top", "http://127.0.0.1:8765/promo/img/game1.png?v=2#top"},
      {page, "https://127.0.0.1/game1.png", "https://127.0.0.1/game1.png"},
      {page, "market://details?id=a", "market://details?id=a"},
      {page, "", ""},
      {"http://127.0.0.1/promo/page.htm?channel=play#list", "img/a.png", "http://127.0.0.1/promo/img/a.png"},
      {"http://127.0.0.1", "img/a.png", "http://127.0.0.1/img/a.png"},
      {"http://127.0.0.1/promo/", "img/a.png", "http://127.0.0.1/promo/img/a.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.base, c.ref), c.expected) << c.base << " + " << c.ref;
}

// The two rules differ in both directions. isOpenable also takes the store schemes that
// isWebAddress refuses, while isWebAddress lets through a space or a non-ASCII character that
// isOpenable turns down. Upper case in the scheme does not matter, as the HTTPS row shows.
TEST(MoreGamesAddresses, OnlyWebPicturesAndStorePagesAreHandedOn) {
  struct Case {
    const char* url;
    bool picture, store;
  } cases[] = {
      {"http://127.0.0.1/a.png", true, true},
      {"HTTPS://127.0.0.1/a.png", true, true},
      {"market://details?id=a", false, true},
      {"amzn://apps/android?p=a", false, true},
      {"itms-apps://itunes.apple.com/app/id1", false, true},
      // What the device opens: printable ASCII only, one whole address.
      {"https://127.0.0.1/a b", true, false},
      {"market://details?id=a\n--version", false, false},
      {"https://127.0.0.1/\u00EB", true, false},
      {"http ://127.0.0.1/", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"data:image/png;base64,AAAA", false, false},
      {"img/a.png", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules::isWebAddress(c.url), c.picture) << c.url;
    EXPECT_EQ(rules::isOpenable(c.url), c.store) << c.url;
  }
}

}  // namespace
}  // namespace hog::moregames
