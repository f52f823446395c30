/*
 * Compares the storage's save problem with the last one seen, so that only a change is logged and
 * restarts or ends the countdown that text() and draw() depend on.
 */
#include "runtime/SaveNotice.h"

#include <algorithm>

namespace hog {

void SaveNotice::update(const Files& files, DebugLog& log) {
  // Counting down first gives a new notice its full 600 frames.
  if (left_ > 0) --left_;
  std::string problem = files.saveProblem();
  if (problem == problem_) return;
  if (problem.empty()) log.line("progress is being saved again");
  else log.line("progress is not being saved: " + problem);
  left_ = problem.empty() ? 0 : kShownFrames;
  problem_ = std::move(problem);
}

std::string SaveNotice::text() const {
  return left_ > 0 ? "Your progress is not being saved: " + problem_ + "." : std::string();
}

void SaveNotice::draw(Draw& draw) const {
  const std::string shown = text();
  if (shown.empty()) return;
  TextStyle style;
  style.color = kWhite;
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  // As wide as its text, centred in the strip.
  const double mid = (kStrip.left + kStrip.right) / 2;
  // Text 400 wide gives half 220 and wraps at 416, so it stays on one line; longer text stops at
  // half 440 and wraps at 856.
  const double half = std::min(draw.textWidth(style.font, shown) / 2 + 20, (kStrip.right - kStrip.left) / 2);
  draw.roundRect(mid - half, kStrip.top, mid + half, kStrip.bottom, 10, Color{30, 20, 10}, 0.94);
  style.wrapWidth = 2 * half - 24;
  draw.text(mid, (kStrip.top + kStrip.bottom) / 2, shown, style);
}

}  // namespace hog
