// The offline notice: ends a pending score comparison and tells the player
// that the ranking cannot be loaded.
#pragma once

#include "runtime/Game.h"

namespace hog {

class OfflineNotice : public Instance {
 public:
  static constexpr std::string_view kKind = "objNetworkError";
  void onCreate() override;
  void onDraw() override;
};

}  // namespace hog
