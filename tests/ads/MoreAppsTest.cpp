// The store-link button of the main screen.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "ads/StoreLinkButton.h"
#include "tests/ads/AdsTestSupport.h"

namespace hog::test {
namespace {

// Taps the store-link button with a yes or no set beforehand and compares the addresses opened
// with links built here from the build settings. The edition flags choose the links, so a test
// that changes them does so before the tap.
const std::string kPlayLink = std::string("market://search?q=pub:") + build::kPublisherName;
const std::string kAmazonLink = std::string("amzn://apps/android?p=") + build::kPackageId + "&showAll=1";
const std::string kIosLink = build::kIosDeveloperUrl;

TEST(MoreApps, YesOpensTheStorePageOfEveryChannelTheBuildIsFor) {
  struct Case {
    const char* name;
    int play, amazon, ios;
    bool yes;
    std::vector<std::string> opened;
  } cases[] = {
      {"this build", 1, 0, 0, true, {kPlayLink}},
      {"No", 1, 0, 0, false, {}},
      {"Amazon", 0, 1, 0, true, {kAmazonLink}},
      {"App Store", 0, 0, 1, true, {kIosLink}},
      {"every channel, in order", 1, 1, 1, true, {kPlayLink, kAmazonLink, kIosLink}},
      {"no channel", 0, 0, 0, true, {}},
  };
  for (const Case& c : cases) {
    // A fresh scenario keeps the list of opened addresses to this row's tap. The channel flags do
    // not exclude one another: with all three set, three links open.
    Scenario s;
    ASSERT_EQ(s.room(), "Main_Screen");
    GlobalState& g = s.g();
    g.edition.play = c.play;
    g.edition.amazon = c.amazon;
    g.edition.ios = c.ios;
    c.yes ? s.answerYes() : s.answerNo();
    ASSERT_TRUE(s.tapInstance<StoreLinkButton>());
    EXPECT_EQ(s.openedUrls(), c.opened) << c.name;
    EXPECT_EQ(s.room(), "Main_Screen") << c.name;
  }
}

TEST(MoreApps, NoLeavesTheButtonReadyForAnotherTry) {
  Scenario s;
  s.answerNo();
  ASSERT_TRUE(s.tapInstance<StoreLinkButton>());
  s.answerYes();
  ASSERT_TRUE(s.tapInstance<StoreLinkButton>());
  EXPECT_EQ(s.openedUrls(), std::vector<std::string>{kPlayLink});
}

TEST(MoreApps, TheButtonRemovesTheBannerAndAnimatesSlowly) {
  Scenario s(adOptions(1));
  s.gotoRoom("Level_1");
  s.wait(200);  // the logo has gone, the banner is up
  ASSERT_TRUE(s.ads().bannerShown());
  // No frame runs between the two banner checks, so the removal is an effect of creating the
  // button.
  Instance* button = s.game().create<StoreLinkButton>(890, 70);
  EXPECT_FALSE(s.ads().bannerShown());
  EXPECT_DOUBLE_EQ(button->image_speed, 0.025);
}

}  // namespace
}  // namespace hog::test
