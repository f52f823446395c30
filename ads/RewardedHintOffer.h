// The hint question: when the hint button asks for a hint, offers an ad; on
// Yes shows the first ready ad (rewarded first) and grants the hint and the
// stopped clock.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class RewardedHintOffer : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Wrong_AD";
  static constexpr const char* kQuestion = "Watch an AD to use Hint and get unlimited time?";

  void onStep() override;
  void onDialogResult(const DialogResult& result) override;

  int hint = -1;  // the question opened last; only its answer counts
};

}  // namespace hog
