// A page of the promotion site, any bytes: the games read from it, their
// picture addresses resolved against the page and the addresses checked
// before anything is fetched or opened.
#include "ads/MoreGamesPage.h"
#include "fuzz/FuzzSupport.h"
#include "rules/Addresses.h"

namespace {
constexpr std::string_view kPage = "http://127.0.0.1:8765/promo/more_games_latest_play.htm";
constexpr std::string_view kSite = "http://127.0.0.1:8765/";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  namespace mg = hog::moregames;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::vector<mg::Game> games = mg::parse(page);
  hog::fuzz::require(games.size() <= mg::kMaxGames, "more games read than a page may hold");
  for (const mg::Game& game : games) {
    const std::string picture = mg::resolve(kPage, game.image);
    hog::fuzz::require(picture.empty() == game.image.empty(), "a picture address resolved to nothing");
    // A relative address stays on the page's own site.
    if (!game.image.empty() && hog::rules::scheme(game.image).empty() && !game.image.starts_with("//"))
      hog::fuzz::require(picture.starts_with(kSite), "a relative picture address left the site");
    hog::rules::isWebAddress(picture);
    hog::rules::isOpenable(game.url);
  }
  return 0;
}
