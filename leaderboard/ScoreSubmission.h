// The end-of-game flow: ScoreComparison asks for the board's lowest score
// and, when the score of the flow qualifies, hands over to ScoreSubmitter,
// which asks for a name if needed, submits and leaves the room.
#pragma once

#include <optional>

#include "runtime/Game.h"

namespace hog {

class ScoreComparison : public Instance {
 public:
  static constexpr std::string_view kKind = "objCompareScore";
  int lowRow = 0;  // the id of the lowest-score request

  void onCreate() override;
  void onAlarm(int n) override;
  void onWebResult(const WebResult& result) override;
};

class ScoreSubmitter : public Instance {
 public:
  static constexpr std::string_view kKind = "objSubmitScore";
  std::optional<int> sub;  // the open name dialog

  void onCreate() override;
  void onAlarm(int n) override;
  void onDialogResult(const DialogResult& result) override;

 private:
  void submit();
};

}  // namespace hog
