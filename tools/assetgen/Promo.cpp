/*
 * Builds the More Games pages from one catalogue. Each page is a list of catalogue indexes
 * combined with a store, which supplies the file name's suffix and the link format. The file names
 * come from one helper, so the list handed to callers matches what is written to disk.
 */
#include "Promo.h"

#include <fstream>
#include <string_view>

namespace assetgen {

// The page lists below refer to entries by index, so moving or inserting one changes which games
// they show, as well as the icon numbers.
const PromoGame kPromoCatalogue[kPromoGames] = {
    {"Lantern Harbor", "Light the old harbor's lanterns#before the evening fog rolls in.", "com.corvane.lanternharbor",
     "1000000101", {rgb(60, 80, 160), rgb(20, 20, 70), 0x1F3EE, 0x2693}},
    {"Clockwork Garden", "Wind up the brass flowers and#keep the whole garden ticking.", "com.corvane.clockworkgarden",
     "1000000102", {rgb(120, 210, 90), rgb(40, 130, 50), 0x1F33C, 0x2699}},
    {"Pebble Pilots", "Skip stones across twelve#shimmering mountain lakes.", "com.corvane.pebblepilots", "1000000103",
     {rgb(80, 200, 220), rgb(20, 100, 160), 0x1FAA8, 0x1F3D4}},
    {"Moonlit Bakery", "Bake sweet pastries for the#night owls of a sleepy town.", "com.corvane.moonlitbakery",
     "1000000104", {rgb(110, 70, 170), rgb(30, 20, 70), 0x1F950, 0x1F319}},
    {"Tiny Tidepools", "Match shells and starfish in#sunny rock pools by the sea.", "com.corvane.tinytidepools",
     "1000000105", {rgb(250, 190, 90), rgb(30, 150, 200), 0x1F41A, 0x1F980}},
    {"myGame", "Find the hidden objects of ten#illustrated scenes.", "com.corvane.hiddenobjects", "1000000100",
     {rgb(150, 90, 220), rgb(50, 20, 100), 0x1F50E, 0x2728}},
};

namespace {

// The games of each page, by their place in the catalogue.
constexpr int kLatest[] = {4, 3, kThisGame, 2};
// Pages show games in list order, and the lists may differ in length. Each index must stay below
// kPromoGames, as nothing checks it.
constexpr int kBest[] = {0, 1, kThisGame, 3, 4};

struct Store {
  const char* suffix;
  std::string (*url)(const PromoGame&);
};
const Store kStores[] = {
    {"play", [](const PromoGame& g) { return std::string("market://details?id=") + g.package; }},
    {"amazon", [](const PromoGame& g) { return std::string("amzn://apps/android?p=") + g.package; }},
    {"ios", [](const PromoGame& g) { return std::string("itms-apps://itunes.apple.com/app/id") + g.iosId; }},
};

std::string pageFile(const char* list, const Store& store) {
  return std::string("more_games_") + list + "_" + store.suffix + ".htm";
}

// N is deduced from the list passed in, so a list can grow without a separate count.
template <std::size_t N>
bool writePage(const std::string& file, const int (&games)[N], const Store& store) {
  std::string page = "<moreGames>\n";
  for (int i : games) {
    const PromoGame& g = kPromoCatalogue[i];
    // Icons are numbered from 1: index 5 gives img/game6.png. The "#" in a description goes into
    // the page unchanged.
    page += "<game>\n<gameName>" + std::string(g.name) + "</gameName>\n<gameDescription>" + g.description +
            "</gameDescription>\n<gameImage>img/game" + std::to_string(i + 1) + ".png</gameImage>\n<gameURL>" +
            store.url(g) + "</gameURL>\n<gamePrice>Free</gamePrice>\n</game>\n";
  }
  page += "</moreGames>\n";
  // Binary mode keeps "\n" as a single byte on every platform. The promo folder must already
  // exist, since opening a file does not create it.
  std::ofstream out(file, std::ios::binary);
  return static_cast<bool>(out << page);
}

}  // namespace

std::vector<std::string> promoPageFiles() {
  std::vector<std::string> files;
  for (const Store& store : kStores)
    for (const char* list : {"latest", "best"}) files.push_back(pageFile(list, store));
  return files;
}

// Stops at the first page that fails, leaving those already written in place.
bool writePromoPages(const std::string& dir) {
  for (const Store& store : kStores)
    if (!writePage(dir + "/promo/" + pageFile("latest", store), kLatest, store) ||
        !writePage(dir + "/promo/" + pageFile("best", store), kBest, store))
      return false;
  return true;
}

}  // namespace assetgen
