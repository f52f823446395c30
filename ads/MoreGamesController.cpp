/*
 * Builds the page in stages driven by callbacks: onCreate requests the page file, onWebResult
 * turns it into entries and requests their pictures, and onImageLoaded marks each arrival until
 * the last entry's picture makes the list visible. Drawing and taps both depend on visible_ and
 * work out row positions from the entry's index. The shared switcher alternates the two pages from
 * visit to visit.
 */
#include "ads/MoreGamesController.h"

#include <algorithm>
#include <cmath>

#include "AssetNames.h"
#include "SpriteNames.h"
#include "ads/MoreGamesExit.h"
#include "ads/MoreGamesHeaders.h"
#include "rules/Addresses.h"
#include "runtime/Game.h"
#include "runtime/Sprites.h"
#include "shell/GlobalState.h"

namespace hog {

namespace {

constexpr Color kBackground{225, 255, 255};
constexpr Color kBand{187, 237, 255};
constexpr Color kDescriptionColor{64, 64, 64};
constexpr double kTop = 50;  // below the header and the exit button

struct PageFiles {
  const char* latest;
  const char* best;
};

// The page files of the build's store channel; nullptr with no channel set.
const PageFiles* channelPages(const GlobalState& g) {
  static constexpr PageFiles amazon{promo::more_games_latest_amazon, promo::more_games_best_amazon};
  static constexpr PageFiles ios{promo::more_games_latest_ios, promo::more_games_best_ios};
  static constexpr PageFiles play{promo::more_games_latest_play, promo::more_games_best_play};
  // The order settles a build with several channels set: amazon wins over ios, and ios over play.
  if (g.edition.amazon) return &amazon;
  if (g.edition.ios) return &ios;
  if (g.edition.play) return &play;
  return nullptr;
}

struct Size {
  double w = 0, h = 0;
};
// An unknown sprite gives 0 by 0, which the callers rely on: the placeholder is then skipped,
// avoiding a division by zero, and the play button has no reach for a tap.
Size spriteSize(const Game& game, const char* name) {
  const SpriteInfo* info = game.sprites().find(name);
  return info ? Size{double(info->w), double(info->h)} : Size{};
}

}  // namespace

MoreGamesController::MoreGamesController() { depth = 1000; }

// The header is chosen before requestPage runs, because that call flips switcher for the next
// visit; in the other order the header would name the page that is not being fetched.
void MoreGamesController::onCreate() {
  GlobalState& g = globals(*this);
  game().create(g.ads.switcher == MorePage::JustLaunched ? JustLaunchedHeader::kKind : MostPlayedHeader::kKind, 0, 0);
  game().create<MoreGamesExit>(904, 0);
  g.ads.google = AdMoment::Idle;  // the ad schedule rests until a banner room is visited again
  requestPage();
}

void MoreGamesController::requestPage() {
  GlobalState& g = globals(*this);
  const PageFiles* pages = channelPages(g);
  if (!pages) return;
  pageUrl_ = game().settings().promoUrl + (g.ads.switcher == MorePage::JustLaunched ? pages->latest : pages->best);
  g.ads.switcher = g.ads.switcher == MorePage::JustLaunched ? MorePage::MostPlayed : MorePage::JustLaunched;
  pageRequest_ = game().web().get(pageUrl_);
}

void MoreGamesController::onWebResult(const WebResult& result) {
  if (result.id != pageRequest_ || result.status != 0) return;
  // Forgetting the id keeps a repeated result for this request from adding the games twice.
  pageRequest_ = -1;
  for (moregames::Game& found : moregames::parse(result.text)) {
    Entry entry{std::move(found)};
    // A picture address may be relative, so it is resolved against the page's own address. If the
    // result is no web address, handle stays -1 and the row keeps its placeholder.
    const std::string picture = moregames::resolve(pageUrl_, entry.game.image);
    if (rules::isWebAddress(picture)) {
      entry.handle = game().web().loadPicture(picture);
      pictures_.push_back(entry.handle);
    }
    entries_.push_back(std::move(entry));
  }
}

void MoreGamesController::onImageLoaded(const ImageLoaded& image) {
  if (image.status < 0) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].handle != image.id) continue;
    entries_[i].loaded = true;
    // showList may erase an entry and shift those behind it; as it is called only at the last
    // index, the loop ends right after. Pictures are matched by handle, so later arrivals still
    // find their rows.
    if (i + 1 == entries_.size()) showList();
  }
}

// The list shows once the last game's picture is there; our own entry is
// taken out the first time, so the game never advertises itself.
void MoreGamesController::showList() {
  visible_ = true;
  if (organised_) return;
  organised_ = true;
  const auto own = std::find_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.game.title == kThisGame; });
  // The erased entry's picture handle stays in pictures_, so freePictures still releases it.
  if (own != entries_.end()) entries_.erase(own);
}

void MoreGamesController::onDraw() {
  Draw& draw = game().draw();
  const double W = game().view().w, H = game().view().h;
  draw.rect(0, kTop, W, kTop + H, kBackground, false);
  if (!visible_) return;

  const int rows = static_cast<int>(entries_.size());
  // The band for row 1 runs from 55 + 116 = 171 to 287 and that row's picture from 176 to 282,
  // which leaves 5 pixels above and below.
  for (int i = 1; i < rows; i += 2) draw.rect(0, 55 + kRowHeight * i, W, 55 + kRowHeight * (i + 1), kBand, false);

  const Size button = spriteSize(game(), sprites::sPlay);
  const Size placeholder = spriteSize(game(), sprites::spr_mg_placeholder);
  TextStyle title;
  title.font = fonts::fntTitle;
  title.color = kBlack;
  TextStyle description;
  description.font = fonts::fntDescription;
  description.color = kDescriptionColor;
  description.wrapWidth = W - 306;
  description.lineSep = 1.25 * draw.fontPointSize(fonts::overlay);

  for (int i = 0; i < rows; ++i) {
    const Entry& e = entries_[i];
    const double top = 60 + kRowHeight * i;
    if (e.loaded) {
      draw.picture(e.handle, 10, top, kPictureSize, kPictureSize);
    } else if (placeholder.w > 0 && placeholder.h > 0) {
      draw.sprite(sprites::spr_mg_placeholder, 0, 10, top, kPictureSize / placeholder.w, kPictureSize / placeholder.h);
    }
    draw.text(126, top, e.game.title, title);
    draw.text(126, top + 5 + draw.textHeight(title.font, e.game.title), e.game.description, description);
    draw.sprite(sprites::sPlay, 0, W + 10 - button.w, 60 + kRowHeight * (i + 1) - button.h);
  }
}

// A release near a row's play button opens that game's store page; only the
// nearest button counts, so one tap never opens two pages.
void MoreGamesController::onGlobalRelease() {
  if (!visible_) return;
  const Size button = spriteSize(game(), sprites::sPlay);
  const double W = game().view().w;
  const double px = game().pointerX(), py = game().pointerY();
  const Entry* nearest = nullptr;
  // The starting value sets the reach: a release has to be closer than one button width to a
  // button's centre, and on a tie the earlier row is kept.
  double nearestDistance = button.w;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const double cx = W - 10 - button.w / 2, cy = kTop + kRowHeight * (i + 1) - button.h / 2;
    const double distance = std::hypot(px - cx, py - cy);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = &entries_[i];
    }
  }
  if (nearest) game().device().openUrl(nearest->game.url);  // which opens only store and web pages
}

// Both the room's end and destruction call this; clearing the list keeps a second call from
// freeing the same handles again.
void MoreGamesController::freePictures() {
  for (int handle : pictures_) game().draw().freePicture(handle);
  pictures_.clear();
}

void MoreGamesController::onDestroy() { freePictures(); }
void MoreGamesController::onRoomEnd() { freePictures(); }

}  // namespace hog
