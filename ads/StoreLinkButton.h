// The store-link button: after a confirmation, opens the studio's page in the
// app store of the build's channel.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class StoreLinkButton : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_More_Apps";
  static constexpr const char* kQuestion = "Do you wish to go to the app store to install our other games?";

  StoreLinkButton();
  void onCreate() override;
  void onRelease() override;
};

}  // namespace hog
