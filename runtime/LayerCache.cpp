/*
 * Records each run of still drawing and decides in end() whether to replay it on the port, build a
 * backend layer from it or just lay down the layer already built. beginFrame() restarts the run
 * count, and every begin() must be closed by end() before the next. Runs are matched with the
 * previous frame's purely by their place in the order, so an extra run early in a frame makes
 * those after it compare against the wrong record and draw directly.
 */
#include "runtime/LayerCache.h"

namespace hog {

// ---- commands ------------------------------------------------------------------------

void DrawCommands::blitSheet(const std::string& sheet, const SourceRect& source, const Placement& at) {
  // Fields a kind does not use keep their default values, so whole commands can be compared
  // without looking at the kind.
  Command& c = commands_.emplace_back();
  c.kind = Command::Sheet;
  c.name = sheet;
  c.source = source;
  c.at = at;
}

void DrawCommands::blitPicture(int handle, const Placement& at) {
  Command& c = commands_.emplace_back();
  c.kind = Command::Picture;
  c.handle = handle;
  c.at = at;
}

void DrawCommands::rect(double left, double top, double right, double bottom, Color color, bool outline,
                        double alpha) {
  Command& c = commands_.emplace_back();
  c.kind = Command::Rect;
  c.left = left;
  c.top = top;
  c.right = right;
  c.bottom = bottom;
  c.color = color;
  c.outline = outline;
  c.alpha = alpha;
}

void DrawCommands::roundRect(double left, double top, double right, double bottom, double radius, Color color,
                             double alpha) {
  Command& c = commands_.emplace_back();
  c.kind = Command::RoundRect;
  c.left = left;
  c.top = top;
  c.right = right;
  c.bottom = bottom;
  c.radius = radius;
  c.color = color;
  c.alpha = alpha;
}

void DrawCommands::blitRun(const std::string& font, const std::string& run, const Placement& at) {
  Command& c = commands_.emplace_back();
  c.kind = Command::Run;
  c.name = font;
  c.text = run;
  c.at = at;
}

void DrawCommands::replay(DrawBackend& to) const {
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Command::Sheet: to.blitSheet(c.name, c.source, c.at); break;
      case Command::Picture: to.blitPicture(c.handle, c.at); break;
      case Command::Rect: to.rect(c.left, c.top, c.right, c.bottom, c.color, c.outline, c.alpha); break;
      case Command::RoundRect: to.roundRect(c.left, c.top, c.right, c.bottom, c.radius, c.color, c.alpha); break;
      case Command::Run: to.blitRun(c.name, c.text, c.at); break;
    }
  }
}

// ---- layers --------------------------------------------------------------------------

void LayerCache::setEnabled(bool on) {
  // Dropping the records makes each run prove itself unchanged again before a layer is used.
  enabled_ = on;
  layers_.clear();
}

void LayerCache::beginFrame(Color clear) {
  clear_ = clear;
  bare_ = true;
  next_ = 0;
}

DrawBackend& LayerCache::begin() {
  // end() may have swapped an older run's commands into recording_, so it is emptied before each
  // use.
  recording_.clear();
  return enabled_ ? static_cast<DrawBackend&>(recording_) : backend_;
}

void LayerCache::end() {
  if (!enabled_) return;
  if (next_ == layers_.size()) layers_.push_back({DrawCommands(backend_), {}, 0, false});
  const size_t n = next_++;
  Layer& layer = layers_[n];
  // Comparing the ground as well rebuilds the layer when the clear colour changes or the run stops
  // being the first thing drawn.
  const std::optional<Color> ground = bare_ ? std::optional<Color>(clear_) : std::nullopt;
  const bool same = layer.commands == recording_ && layer.ground == ground && layer.contents == backend_.contents();
  bare_ = false;
  if (same && layer.drawn) {
    backend_.drawLayer(static_cast<int>(n));
    return;
  }
  // A run first seen in frame 1 is replayed and stored, in frame 2 it is drawn into its layer, and
  // from frame 3 only drawLayer() is called. If beginLayer() refuses, the run falls through to a
  // plain replay.
  if (same && backend_.beginLayer(static_cast<int>(n), ground)) {  // stood for a frame: kept from now on
    recording_.replay(backend_);
    backend_.endLayer();
    backend_.drawLayer(static_cast<int>(n));
    layer.drawn = true;
    return;
  }
  recording_.replay(backend_);
  // The stored record already matches, so the layer is simply tried again next frame.
  if (same) return;
  layer.commands.swap(recording_);
  layer.ground = ground;
  // Read after the replay, so a change caused by this drawing does not count as a difference next
  // frame.
  layer.contents = backend_.contents();
  layer.drawn = false;
}

}  // namespace hog
