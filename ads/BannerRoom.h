// Banner rooms (the level rooms): arms the ad schedule, shows the studio logo
// for a while, then adds the banner; also provides the hint question.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class BannerRoom : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_ShowAD";
  void onCreate() override;
  void onStep() override;

  int bannershown = 0;  // 1 once this room's banner set-up has run
  int banner_yes = 0;   // 0 no banner due, 1 due once no logo exists, 2 added
};

}  // namespace hog
