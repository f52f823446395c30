#include "runtime/SaveNotice.h"

namespace hog {

void SaveNotice::update(const Files& files, DebugLog& log) {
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
  const Rect& r = kStrip;
  draw.roundRect(r.left, r.top, r.right, r.bottom, 10, Color{30, 20, 10}, 0.88);
  TextStyle style;
  style.color = kWhite;
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  style.wrapWidth = r.right - r.left - 24;
  draw.text((r.left + r.right) / 2, (r.top + r.bottom) / 2, shown, style);
}

}  // namespace hog
