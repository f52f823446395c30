// The More Games page against a promotion site served on the loopback
// address: which page is fetched, the list once the pictures are there, our
// own entry taken out, the play buttons, and broken pages and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "SpriteNames.h"
#include "ads/MoreGamesController.h"
#include "ads/MoreGamesExit.h"
#include "ads/MoreGamesHeaders.h"
#include "rules/Addresses.h"
#include "runtime/Sprites.h"
#include "tests/ads/AdsTestSupport.h"
#include "tests/pictures/Corpus.h"

namespace hog::test {
namespace {

// Runs the More Games page in a simulated game that fetches its data over HTTP from a small local
// site. Entering the room asks for one page, chosen by the switcher and the edition flags; its
// games are listed without the one titled myGame, and their pictures are requested. A failed
// picture gives way to a placeholder, except that a failed last one keeps the whole list hidden.
// Answers arrive in real time and not after a fixed number of frames, so the tests wait for a
// condition before they check the outcome.
std::string gameTags(const std::string& name, const std::string& image, const std::string& url) {
  return "<game><gameName>" + name + "</gameName><gameDescription>" + name +
         " in a few words</gameDescription><gameImage>" + image + "</gameImage><gameURL>" + url +
         "</gameURL><gamePrice>Free</gamePrice></game>";
}

ScenarioOptions promoOptions(const std::string& url) {
  ScenarioOptions options;
  options.promoUrl = url;
  return options;
}

// Joins the site and the game that points at it. The constructor serves pictures but no page, so a
// test that needs a list has to add the page before it enters the room.
class MoreGamesFixture : public ::testing::Test {
 protected:
  MoreGamesFixture() {
    site.put("img/small.png", solidPng(20, 20, 200, 40, 40), "image/png");
    site.put("img/wide.png", solidPng(300, 150, 40, 200, 40), "image/png");
    site.put("img/mine.png", solidPng(64, 64, 40, 40, 200), "image/png");
    // Declared as image/png, so it is the content that has to give it away, not the type.
    site.put("img/not-a-picture.png", "<html>surely not a picture</html>", "image/png");
  }
  // The Play store's latest page (the first one a run shows) holds this.
  void latestPage(std::string body) { site.put("more_games_latest_play.htm", std::move(body)); }
  // Our own entry stands between the others, so taking it out must keep the later game's title,
  // picture and link together.
  void threeGamesWithOursInTheMiddle() {
    latestPage("<moreGames>" + gameTags("Lantern Harbor", "img/small.png", "market://details?id=lantern") +
               gameTags("myGame", "img/mine.png", "market://details?id=ours") +
               gameTags("Pebble Pilots", "img/wide.png", "market://details?id=pebble") + "</moreGames>");
  }
  MoreGamesController* page() { return s.game().first<MoreGamesController>(); }
  bool openPage() {
    s.gotoRoom("More_Games");
    return runUntil(s, [&] { return page() && page()->listVisible(); });
  }
  std::vector<std::string> titlesDrawn() {
    std::vector<std::string> out;
    for (const DrawCall* t : s.texts())
      if (t->font == "fntTitle") out.push_back(t->name);
    return out;
  }
  // Where the play button of row i is reached (port pixels equal room units here).
  std::pair<double, double> buttonCentre(int row) {
    const SpriteInfo* play = s.game().sprites().find(sprites::sPlay);
    // The button's right edge is 10 from the view's right and its bottom edge at 50 + 116 * (row +
    // 1), which is 166 for row 0 and 282 for row 1. Half the sprite's size leads from that corner
    // to the centre.
    return {s.game().view().w - 10 - play->w / 2.0, 50 + 116.0 * (row + 1) - play->h / 2.0};
  }

  // Declared before s, whose options need the site's address. It is also destroyed after s, so the
  // server outlives the game that talks to it.
  PromoServer site;
  Scenario s{promoOptions(site.baseUrl())};
};

TEST_F(MoreGamesFixture, VisitsAlternateBetweenTheLatestAndTheBestPage) {
  struct Visit {
    const char* file;
    std::string_view header;
    MorePage switcherAfter;
  } visits[] = {
      {"more_games_latest_play.htm", JustLaunchedHeader::kKind, MorePage::MostPlayed},
      {"more_games_best_play.htm", MostPlayedHeader::kKind, MorePage::JustLaunched},
      {"more_games_latest_play.htm", JustLaunchedHeader::kKind, MorePage::MostPlayed},
  };
  std::size_t seen = 0;
  for (const Visit& v : visits) {
    s.g().ads.google = AdMoment::Armed;
    s.gotoRoom("More_Games");
    EXPECT_TRUE(s.game().exists(v.header)) << v.file;
    EXPECT_EQ(s.game().count<JustLaunchedHeader>() + s.game().count<MostPlayedHeader>(), 1);
    EXPECT_TRUE(s.game().exists<MoreGamesExit>());
    EXPECT_EQ(s.g().ads.switcher, v.switcherAfter);
    EXPECT_EQ(s.g().ads.google, AdMoment::Idle);
    // The request travels over HTTP and can reach the log later than the room change. This test
    // serves no page, so no picture requests follow and the last path logged is the page itself.
    ASSERT_TRUE(runUntil(s, [&] { return site.requested().size() > seen; }));
    EXPECT_EQ(site.requested().back(), v.file);
    seen = site.requested().size();
    s.gotoRoom("Level_Map");
  }
}

// Amazon wins over iOS and iOS over Play when several flags are set. With none set, no page is
// asked for and the switcher keeps its value.
TEST_F(MoreGamesFixture, TheStoreChannelChoosesThePageVariant) {
  struct Case {
    int play, amazon, ios;
    const char* file;  // nullptr: nothing is asked for
  } cases[] = {
      {1, 1, 1, "more_games_latest_amazon.htm"},
      {1, 0, 1, "more_games_latest_ios.htm"},
      {1, 0, 0, "more_games_latest_play.htm"},
      {0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    GlobalState& g = s.g();
    g.edition.play = c.play;
    g.edition.amazon = c.amazon;
    g.edition.ios = c.ios;
    g.ads.switcher = MorePage::JustLaunched;
    const std::size_t before = site.requested().size();
    s.gotoRoom("More_Games");
    if (c.file) {
      ASSERT_TRUE(runUntil(s, [&] { return site.requested().size() > before; }));
      EXPECT_EQ(site.requested().back(), c.file);
      EXPECT_EQ(g.ads.switcher, MorePage::MostPlayed);
    } else {
      // There is no event to wait for here, so 30 frames are allowed for an unwanted request to
      // show up.
      s.wait(30);
      EXPECT_EQ(site.requested().size(), before);
      EXPECT_EQ(g.ads.switcher, MorePage::JustLaunched);
    }
    s.gotoRoom("Level_Map");
  }
}

TEST_F(MoreGamesFixture, ListsTheOtherGamesWithTheirPicturesAt106Pixels) {
  threeGamesWithOursInTheMiddle();
  ASSERT_TRUE(openPage());
  const auto& entries = page()->entries();
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(runUntil(s, [&] { return entries[0].loaded && entries[1].loaded; }));
  s.wait(1);
  EXPECT_EQ(titlesDrawn(), (std::vector<std::string>{"Lantern Harbor", "Pebble Pilots"}));

  std::vector<const DrawCall*> pictures;
  for (const DrawCall& c : s.drawn())
    if (c.kind == DrawCall::Picture) pictures.push_back(&c);
  ASSERT_EQ(pictures.size(), 2u);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(pictures[row]->frame, entries[row].handle);
    EXPECT_EQ(pictures[row]->x, 10);
    EXPECT_EQ(pictures[row]->y, 60 + 116 * row);
    // For a picture x2 and y2 carry the drawn size, not the far corner: both are 106 although the
    // rows start at x = 10 and y = 60 or 176.
    EXPECT_EQ(pictures[row]->x2, 106);  // a 20 x 20 and a 300 x 150 picture alike
    EXPECT_EQ(pictures[row]->y2, 106);
  }
  // The pictures were asked for next to the page they were named on.
  const auto asked = site.requested();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "img/small.png"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "img/wide.png"), asked.end());
}

TEST_F(MoreGamesFixture, AGameWhosePictureFailedShowsThePlaceholder) {
  latestPage("<moreGames>" + gameTags("Lantern Harbor", "img/not-a-picture.png", "market://a") +
             gameTags("Pebble Pilots", "img/small.png", "market://b") + "</moreGames>");
  // The list opens although the first picture failed, because the last one loaded; the broken
  // pages below include the opposite case.
  ASSERT_TRUE(openPage());
  s.wait(1);
  EXPECT_EQ(titlesDrawn(), (std::vector<std::string>{"Lantern Harbor", "Pebble Pilots"}));
  const auto placeholder = std::find_if(s.drawn().begin(), s.drawn().end(), [](const DrawCall& c) {
    return c.kind == DrawCall::Sprite && c.name == sprites::spr_mg_placeholder;
  });
  ASSERT_NE(placeholder, s.drawn().end());
  EXPECT_EQ(placeholder->x, 10);
  EXPECT_EQ(placeholder->y, 60);
}

TEST_F(MoreGamesFixture, HostilePicturesEndInPlaceholdersWhileTheGameKeepsRunning) {
  for (const char* name : {"svg-behind-jpeg-header.jpg", "idat-length-bit-flipped.png", "large-4096.png"})
    site.put(std::string("img/") + name, corpusPicture(name), "image/png");
  std::string games = gameTags("Lantern Harbor", "img/svg-behind-jpeg-header.jpg", "market://a") +
                      gameTags("Pebble Pilots", "img/idat-length-bit-flipped.png", "market://b");
  for (const char* title : {"Tidewater", "Copper Kite", "Orchard Lane", "Fern Hollow"})
    games += gameTags(title, "img/large-4096.png", "market://c");  // the largest pictures taken
  // A small picture that loads comes last, so the list can become visible in spite of the two
  // damaged ones. That makes seven entries: two that fail, four large ones and this one.
  latestPage("<moreGames>" + games + gameTags("Quill Street", "img/small.png", "market://d") + "</moreGames>");

  s.gotoRoom("More_Games");
  ASSERT_TRUE(runUntil(s, [&] { return page() && !page()->entries().empty(); }));
  // Four large pictures take a good part of a second to decode (longer on a
  // busy machine): the frames go on meanwhile.
  const long asked = s.game().frameCount();
  // Bounded by the clock and not by frames, because decoding takes real time; the short sleep
  // keeps the frames from racing ahead of it. The loop also waits until no request is pending, so
  // that the loaded flags are final when they are read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(page()->listVisible() && s.game().web().pending() == 0) && std::chrono::steady_clock::now() < deadline) {
    s.wait(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(page()->listVisible());
  EXPECT_EQ(s.game().web().pending(), 0);
  EXPECT_GE(s.game().frameCount() - asked, 10);
  s.wait(1);

  const auto& entries = page()->entries();
  ASSERT_EQ(entries.size(), 7u);
  std::vector<bool> loaded;
  for (const auto& e : entries) loaded.push_back(e.loaded);
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, true, true, true, true, true}));
  std::vector<double> placeholders, pictures;
  for (const DrawCall& c : s.drawn()) {
    if (c.kind == DrawCall::Sprite && c.name == sprites::spr_mg_placeholder) placeholders.push_back(c.y);
    if (c.kind == DrawCall::Picture) pictures.push_back(c.y);
  }
  // Rows start at 60 and are 116 apart, so the failed entries 0 and 1 stand at 60 and 176, and the
  // loaded ones follow from 60 + 2 * 116 = 292.
  EXPECT_EQ(placeholders, (std::vector<double>{60, 176}));
  EXPECT_EQ(pictures, (std::vector<double>{292, 408, 524, 640, 756}));
  ASSERT_TRUE(s.tapInstance<MoreGamesExit>());
  s.wait(1);
  EXPECT_EQ(s.room(), "Level_Map");
}

TEST_F(MoreGamesFixture, BrokenPagesAndPicturesLeaveThePageEmptyAndTheExitWorking) {
  std::string junk;
  // 7919 is odd, so the low byte runs through all 256 values before it repeats: the junk contains
  // every byte and is the same on each run.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  struct Case {
    const char* name;
    std::optional<std::string> page;  // none: the page is missing (404)
    std::size_t requests;             // the page and the pictures it makes the game ask for
  } cases[] = {
      {"missing page", std::nullopt, 1},
      {"binary junk", junk, 1},
      {"no moreGames element", gameTags("A", "img/small.png", "market://a"), 1},
      {"unbalanced game tags",
       "<moreGames>" + gameTags("A", "img/small.png", "market://a") + gameTags("B", "img/small.png", "market://b") +
           "<game><gameName>C</gameName></moreGames>",
       1},
      {"last picture not a picture",
       "<moreGames>" + gameTags("A", "img/small.png", "market://a") +
           gameTags("B", "img/not-a-picture.png", "market://b") + "</moreGames>",
       3},
      {"last picture missing",
       "<moreGames>" + gameTags("A", "img/small.png", "market://a") + gameTags("B", "img/gone.png", "market://b") +
           "</moreGames>",
       3},
      {"last picture from elsewhere than the web",
       "<moreGames>" + gameTags("A", "img/small.png", "market://a") + gameTags("B", "file:///etc/passwd", "market://b") +
           "</moreGames>",
       2},
  };
  for (const Case& c : cases) {
    // The missing page has to stay the first row, because a page that one row serves is still on
    // the site for the rows after it.
    if (c.page) latestPage(*c.page);
    // A visit flips the switcher, so without this reset the next row would ask for the best page,
    // which is not served here.
    s.g().ads.switcher = MorePage::JustLaunched;
    const std::size_t before = site.requested().size();
    s.gotoRoom("More_Games");
    ASSERT_TRUE(runUntil(s, [&] { return site.requested().size() >= before + c.requests && s.game().web().pending() == 0; }))
        << c.name;
    // The wait above ends as soon as enough requests have come in and none is pending. Two more
    // frames and the exact count also catch one request too many.
    s.wait(2);
    EXPECT_EQ(site.requested().size(), before + c.requests) << c.name;
    EXPECT_FALSE(page()->listVisible()) << c.name;
    EXPECT_TRUE(titlesDrawn().empty()) << c.name;
    ASSERT_TRUE(s.tapInstance<MoreGamesExit>()) << c.name;
    s.wait(1);
    EXPECT_EQ(s.room(), "Level_Map") << c.name;
  }
}

TEST_F(MoreGamesFixture, TheExitLeadsToTheLevelMapWithoutTouchingItsControls) {
  s.gotoRoom("Level_Map");  // the leaderboard keeps the player's id
  const std::string idFile = "gameSync.ini";
  // The file must exist before the visit, or the check at the end could not show that the tap left
  // it alone.
  ASSERT_TRUE(runUntil(s, [&] { return s.game().files().storageExists(idFile); }, 30));
  s.gotoRoom("More_Games");
  ASSERT_TRUE(s.tapInstance<MoreGamesExit>());
  s.wait(10);
  EXPECT_EQ(s.room(), "Level_Map");
  EXPECT_TRUE(s.game().files().storageExists(idFile)) << "the tap also logged the player out";
}

TEST_F(MoreGamesFixture, APageThatNeverAnswersKeepsTheGameRunning) {
  site.hold("more_games_latest_play.htm");
  threeGamesWithOursInTheMiddle();
  s.gotoRoom("More_Games");
  const long start = s.game().frameCount();
  s.wait(30);
  EXPECT_EQ(s.game().frameCount(), start + 30);
  EXPECT_EQ(s.game().web().pending(), 1);  // still unanswered: nothing waited for it
  EXPECT_FALSE(page()->listVisible());
  ASSERT_TRUE(s.tapInstance<MoreGamesExit>());
  s.wait(1);
  EXPECT_EQ(s.room(), "Level_Map");
  // Lets the held answer go now instead of leaving it to the server's 5-second limit.
  site.release();
}

TEST_F(MoreGamesFixture, AReleaseNearARowsButtonOpensThatGamesStorePage) {
  threeGamesWithOursInTheMiddle();
  ASSERT_TRUE(openPage());
  const auto [x0, y0] = buttonCentre(0);
  const auto [x1, y1] = buttonCentre(1);

  // The second row is tapped first, so the links must follow the position and not the order of the
  // taps.
  s.tap(x1, y1);
  s.tap(x0, y0);
  EXPECT_EQ(s.openedUrls(), (std::vector<std::string>{"market://details?id=pebble", "market://details?id=lantern"}));

  // The rows are 116 apart, so this point is 58 from both button centres, and still a single page
  // opens: the count goes from 2 to 3.
  s.tap(x0, (y0 + y1) / 2);  // between two buttons: only the nearer one
  EXPECT_EQ(s.openedUrls().size(), 3u);

  // Pressing on a button opens nothing, and neither does letting go far away from it: it takes a
  // release near the button.
  s.press(x0, y0);  // a press alone
  s.wait(3);
  EXPECT_EQ(s.openedUrls().size(), 3u);
  s.move(200, 300);  // released far from every button
  s.wait(1);
  s.release();
  s.wait(1);
  s.tap(480, 20);
  EXPECT_EQ(s.openedUrls().size(), 3u);
}

TEST_F(MoreGamesFixture, AStoreAddressWithAnotherSchemeIsNotOpened) {
  latestPage("<moreGames>" + gameTags("Lantern Harbor", "img/small.png", "javascript:alert(1)") + "</moreGames>");
  ASSERT_TRUE(openPage());
  const auto [x, y] = buttonCentre(0);
  s.tap(x, y);
  EXPECT_TRUE(s.openedUrls().empty());
}

TEST_F(MoreGamesFixture, TheSamplePagesListTheirGamesWithoutUs) {
  for (const char* kind : {"latest", "best"}) for (const char* channel : {"play", "amazon", "ios"}) {
    const std::string file = std::string("more_games_") + kind + "_" + channel + ".htm";
    std::ifstream in(s.game().files().assetDir() + "/promo/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto games = moregames::parse(body);
    // Keeps the loop below from passing on an empty list.
    ASSERT_GE(games.size(), 3u) << file;
    EXPECT_EQ(std::count_if(games.begin(), games.end(), [](const auto& g) { return g.title == "myGame"; }), 1);
    for (const auto& g : games) {
      EXPECT_TRUE(rules::isOpenable(g.url)) << g.url;
      // rfind with start 0 can match at the very beginning alone, so a result of 0 means that the
      // address starts with the site's img folder.
      EXPECT_EQ(moregames::resolve(s.game().settings().promoUrl + file, g.image).rfind(site.baseUrl() + "img/", 0), 0u)
          << g.image;
    }
  }
}

}  // namespace
}  // namespace hog::test
