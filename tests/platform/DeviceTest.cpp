// The desktop device: which addresses it opens, and the pause signal.
#include <gtest/gtest.h>

#include "runtime/desktop/DesktopDevice.h"

namespace hog::desktop {
namespace {

TEST(DesktopDevice, OpensOnlyStoreAndWebAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8765/promo/", true},
      {"HTTPS://example.invalid/", true},
      {"market://details?id=com.corvane.hiddenobjects", true},
      {"amzn://apps/android?p=com.corvane.hiddenobjects", true},
      {"itms-apps://itunes.apple.com/developer/corvane/id000000000", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.invalid", false},
      {"httpx://example.invalid/", false},
      {"market", false},
      {"", false},
      {"--help", false},
      {"https://example.invalid/a b", false},
      {"https://example.invalid/\n--version", false},
  };
  DesktopDevice device(false, false);
  // Gathers the accepted addresses in call order, so the last check also fails if a refused one
  // was recorded.
  std::vector<std::string> expected;
  for (const auto& [url, opens] : cases) {
    EXPECT_EQ(device.openUrl(url), opens) << url;
    if (opens) expected.push_back(url);
  }
  EXPECT_EQ(device.opened(), expected);
}

}  // namespace
}  // namespace hog::desktop
