/*
 * Wraps a drawing and a sound service, listing what was asked for on its way to the inner one.
 * Draw calls gather in current_ through record(), and endFrame moves them to last_, so a finished
 * frame can be read while the next is being drawn. With forwarding off, drawing and frame calls
 * stop here, but measuring, fonts, pictures and screenshots still reach the inner service, since
 * callers need their answers. Sound has no such switch: each call is logged, then passed on, and
 * the log grows until it is cleared.
 */
#include "runtime/Recording.h"

#include <utility>

namespace hog {

// The reference points into current_, so fill it before anything else is recorded: the next
// emplace_back may move the whole list. The phase is copied in because x and y alone do not tell
// whether they were given in the room's view or in screen space.
DrawCall& RecordingDraw::record(DrawCall::Kind kind, double x, double y) {
  DrawCall& call = current_.emplace_back();
  call.kind = kind;
  call.x = x;
  call.y = y;
  call.screen = screen_;
  return call;
}

void RecordingDraw::sprite(const std::string& name, int frame, double x, double y, double xscale,
                           double yscale, double angle, Color tint, double alpha) {
  DrawCall& call = record(DrawCall::Sprite, x, y);
  call.name = name;
  call.frame = frame;
  call.xscale = xscale;
  call.yscale = yscale;
  call.angle = angle;
  call.color = tint;
  if (forward_) inner_.sprite(name, frame, x, y, xscale, yscale, angle, tint, alpha);
}

void RecordingDraw::text(double x, double y, const std::string& text, const TextStyle& style) {
  DrawCall& call = record(DrawCall::Text, x, y);
  call.name = text;
  call.font = style.font;
  call.xscale = style.xscale;
  call.yscale = style.yscale;
  call.angle = style.angle;
  call.color = style.color;
  if (forward_) inner_.text(x, y, text, style);
}

void RecordingDraw::rect(double x1, double y1, double x2, double y2, Color color, bool outline,
                         double alpha) {
  DrawCall& call = record(DrawCall::Rect, x1, y1);
  call.x2 = x2;
  call.y2 = y2;
  call.color = color;
  call.outline = outline;
  if (forward_) inner_.rect(x1, y1, x2, y2, color, outline, alpha);
}

void RecordingDraw::roundRect(double x1, double y1, double x2, double y2, double radius, Color color,
                              double alpha) {
  // Kept under the kind Rect as well, with the rounding in radius.
  DrawCall& call = record(DrawCall::Rect, x1, y1);
  call.x2 = x2;
  call.y2 = y2;
  call.radius = radius;
  call.color = color;
  if (forward_) inner_.roundRect(x1, y1, x2, y2, radius, color, alpha);
}

void RecordingDraw::picture(int handle, double x, double y, double w, double h) {
  DrawCall& call = record(DrawCall::Picture, x, y);
  // The handle goes in frame, and x2 and y2 hold the width and height here, not the far corner as
  // they do for a rectangle.
  call.frame = handle;
  call.x2 = w;
  call.y2 = h;
  if (forward_) inner_.picture(handle, x, y, w, h);
}

void RecordingDraw::tiled(const std::string& sprite, int frame, double x, double y) {
  DrawCall& call = record(DrawCall::Tiled, x, y);
  call.name = sprite;
  call.frame = frame;
  if (forward_) inner_.tiled(sprite, frame, x, y);
}

double RecordingDraw::textWidth(const std::string& font, const std::string& text) {
  return inner_.textWidth(font, text);
}
double RecordingDraw::textHeight(const std::string& font, const std::string& text) {
  return inner_.textHeight(font, text);
}
int RecordingDraw::fontPointSize(const std::string& font) { return inner_.fontPointSize(font); }
std::string RecordingDraw::addSpriteFont(const std::string& sprite, int firstChar, int separation) {
  return inner_.addSpriteFont(sprite, firstChar, separation);
}
int RecordingDraw::loadPicture(const std::string& assetFile) { return inner_.loadPicture(assetFile); }
void RecordingDraw::freePicture(int handle) { inner_.freePicture(handle); }
bool RecordingDraw::pictureExists(int handle) const { return inner_.pictureExists(handle); }
void RecordingDraw::flushTextureCache() { inner_.flushTextureCache(); }

// Calls left from a frame that never reached endFrame are dropped here, while last_ keeps the last
// finished one.
void RecordingDraw::beginFrame(Color clear) {
  current_.clear();
  screen_ = false;
  if (forward_) inner_.beginFrame(clear);
}

void RecordingDraw::setView(const View& view) {
  screen_ = false;
  if (forward_) inner_.setView(view);
}

void RecordingDraw::setScreenSpace() {
  screen_ = true;
  if (forward_) inner_.setScreenSpace();
}

void RecordingDraw::endFrame() {
  last_ = std::move(current_);
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  current_.clear();
  if (forward_) inner_.endFrame();
}

bool RecordingDraw::screenshot(const std::string& path) { return inner_.screenshot(path); }

void RecordingSound::play(const std::string& name, bool loop) {
  log_.push_back((loop ? "loop " : "play ") + name);
  inner_.play(name, loop);
}

void RecordingSound::music(const std::string& name) {
  log_.push_back(name.empty() ? "music" : "music " + name);
  tune_ = name;
  inner_.music(name);
}

void RecordingSound::ambience(const std::string& name) {
  log_.push_back(name.empty() ? "ambience" : "ambience " + name);
  ambience_ = name;
  inner_.ambience(name);
}

// Leaves tune_ and ambience_ as they are, whatever the name: only music() and ambience() change
// them.
void RecordingSound::stop(const std::string& name) {
  log_.push_back("stop " + name);
  inner_.stop(name);
}

void RecordingSound::setPaused(bool paused) {
  log_.push_back(paused ? "pause" : "resume");
  inner_.setPaused(paused);
}

}  // namespace hog
