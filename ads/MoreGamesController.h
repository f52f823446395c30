// The More Games page controller: fetches this visit's page of the promotion
// site, loads each listed game's picture and, once the last one has arrived,
// lists the games with a play button that opens each game's store page.
#pragma once

#include <string>
#include <vector>

#include "ads/MoreGamesPage.h"
#include "runtime/Instance.h"

namespace hog {

class MoreGamesController : public Instance {
 public:
  static constexpr std::string_view kKind = "oMoreGames";
  static constexpr const char* kThisGame = "myGame";  // our own entry on the shared pages
  static constexpr double kRowHeight = 116;           // a 106-pixel picture and a 10-pixel gap
  static constexpr double kPictureSize = 106;

  MoreGamesController();
  void onCreate() override;
  void onDraw() override;
  void onGlobalRelease() override;
  void onWebResult(const WebResult& result) override;
  void onImageLoaded(const ImageLoaded& image) override;
  void onDestroy() override;
  void onRoomEnd() override;

  struct Entry {
    moregames::Game game;
    int handle = -1;       // the picture request; -1 when none was made
    bool loaded = false;   // the game's own picture has arrived
  };
  const std::vector<Entry>& entries() const { return entries_; }
  bool listVisible() const { return visible_; }

 private:
  void requestPage();
  void showList();
  void freePictures();

  int pageRequest_ = -1;
  std::string pageUrl_;
  std::vector<Entry> entries_;
  std::vector<int> pictures_;  // every picture requested, freed when the page ends
  bool visible_ = false;
  bool organised_ = false;
};

}  // namespace hog
