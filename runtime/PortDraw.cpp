/*
 * Converts drawing given in room units or port pixels into backend commands. Sprites, tiles,
 * pictures and text get their position and scale from place(), while rectangles map their corners
 * themselves; both follow the view last set, or none in screen space. Every command leaves through
 * out(), which sends it either to the backend or, between beginStill() and endStill(), to the
 * layer cache. Text is laid out first, then drawn as whole runs for a backend font or glyph by
 * glyph for a font built from a sprite.
 */
#include "runtime/PortDraw.h"

#include <algorithm>
#include <cmath>

namespace hog {

namespace {
constexpr size_t kMaxTiles = 20000;  // a tiny tile over a large view draws no further

// The second remainder brings negatives into range: frame -1 of 4 gives 3. frames must be above 0,
// which the callers check first.
int wrapFrame(int frame, int frames) { return ((frame % frames) + frames) % frames; }
}  // namespace

// ---- frames and phases ------------------------------------------------------------

void PortDraw::beginFrame(Color clear) {
  backend_.begin(clear);
  still_.beginFrame(clear);
  // Drawing goes straight to the backend again, even if a still run was left open.
  out_ = &backend_;
  view_ = View{};
  screen_ = false;
}

void PortDraw::setView(const View& view) {
  view_ = view;
  screen_ = false;
}

void PortDraw::beginStill() { out_ = &still_.begin(); }

void PortDraw::endStill() {
  // The cache puts the run on the port here, so this must come before any later drawing to keep
  // the order.
  still_.end();
  out_ = &backend_;
}

// Drawing outside a still run has to be reported, or the next run would be taken for the first on
// the port and made an opaque layer that covers it. Call this only when a command really follows.
DrawBackend& PortDraw::out() {
  if (out_ == &backend_) still_.drewOnPort();
  return *out_;
}

Placement PortDraw::place(double x, double y, double ox, double oy, double xscale, double yscale, double angle,
                          Color tint, double alpha) const {
  if (screen_) return {x, y, ox, oy, xscale, yscale, angle, tint, alpha};
  // With a view half as wide as the port, a point 10 units right of view_.x lands at pixel 20 and
  // an xscale of 1 becomes 2. The origin stays in unscaled source pixels. The view's width and
  // height must not be 0.
  return {(x - view_.x) * kPortWidth / view_.w, (y - view_.y) * kPortHeight / view_.h, ox, oy,
          xscale * (kPortWidth / view_.w), yscale * (kPortHeight / view_.h), angle, tint, alpha};
}

// ---- sprites, rectangles, pictures ------------------------------------------------

void PortDraw::sprite(const std::string& name, int frame, double x, double y, double xscale, double yscale,
                      double angle, Color tint, double alpha) {
  const SpriteInfo* s = sprites_.find(name);
  if (!s || s->frames <= 0) return;
  const int f = wrapFrame(frame, s->frames);
  // Frames lie side by side in the sheet: with sx 100 and width 32, frame 2 starts at 164.
  out().blitSheet(s->sheet, {s->sx + f * s->w, s->sy, s->w, s->h},
                  place(x, y, s->xorigin, s->yorigin, xscale, yscale, angle, tint, alpha));
}

void PortDraw::tiled(const std::string& name, int frame, double x, double y) {
  const SpriteInfo* s = sprites_.find(name);
  if (!s || s->frames <= 0 || s->w <= 0 || s->h <= 0) return;
  const View area = screen_ ? View{} : view_;
  // Steps back whole tiles to the last start at or before the area's edge, so no gap is left
  // there. With x 10, width 32 and the edge at 0, ceil gives 1 and x0 is -22.
  const double x0 = x - std::ceil((x - area.x) / s->w) * s->w;
  const double y0 = y - std::ceil((y - area.y) / s->h) * s->h;
  const SourceRect source{s->sx + wrapFrame(frame, s->frames) * s->w, s->sy, s->w, s->h};
  size_t drawn = 0;
  // Both loops test the count, since stopping only the inner one would leave the outer one running
  // over the remaining rows.
  for (double ty = y0; ty < area.y + area.h && drawn < kMaxTiles; ty += s->h)
    for (double tx = x0; tx < area.x + area.w && drawn < kMaxTiles; tx += s->w, ++drawn)
      out().blitSheet(s->sheet, source, place(tx, ty, 0, 0, 1, 1, 0, kWhite, 1));
}

void PortDraw::rect(double x1, double y1, double x2, double y2, Color color, bool outline, double alpha) {
  const auto mapX = [&](double x) { return screen_ ? x : (x - view_.x) * kPortWidth / view_.w; };
  const auto mapY = [&](double y) { return screen_ ? y : (y - view_.y) * kPortHeight / view_.h; };
  // The corners may come in any order; the backend gets left, top, right, bottom.
  out().rect(mapX(std::min(x1, x2)), mapY(std::min(y1, y2)), mapX(std::max(x1, x2)), mapY(std::max(y1, y2)), color,
             outline, alpha);
}

void PortDraw::roundRect(double x1, double y1, double x2, double y2, double radius, Color color, double alpha) {
  const double kx = screen_ ? 1 : kPortWidth / view_.w, ky = screen_ ? 1 : kPortHeight / view_.h;
  const double ox = screen_ ? 0 : view_.x, oy = screen_ ? 0 : view_.y;
  // The smaller scale is used for the radius so that corners stay circular under uneven scaling:
  // with kx 2 and ky 1, a radius of 8 stays 8.
  out().roundRect((std::min(x1, x2) - ox) * kx, (std::min(y1, y2) - oy) * ky, (std::max(x1, x2) - ox) * kx,
                  (std::max(y1, y2) - oy) * ky, radius * std::min(kx, ky), color, alpha);
}

void PortDraw::picture(int handle, double x, double y, double w, double h) {
  int pw = 0, ph = 0;
  if (!backend_.pictureSize(handle, pw, ph) || pw <= 0 || ph <= 0) return;
  // A negative size means the picture's own size in that direction. Otherwise the size becomes a
  // scale, so a 200 pixel wide picture asked for at 50 gets 0.25.
  out().blitPicture(handle, place(x, y, 0, 0, w < 0 ? 1 : w / pw, h < 0 ? 1 : h / ph, 0, kWhite, 1));
}

bool PortDraw::pictureExists(int handle) const {
  int w = 0, h = 0;
  return backend_.pictureSize(handle, w, h);
}

// ---- text ---------------------------------------------------------------------------

int PortDraw::GlyphFont::glyph(unsigned char c) const {
  // There is one width per sprite frame, so characters before firstChar or past the last frame
  // have no glyph.
  const int i = c - firstChar;
  return i >= 0 && i < static_cast<int>(width.size()) ? i : -1;
}

double PortDraw::GlyphFont::lineWidth(const std::string& line) const {
  double w = 0;
  int glyphs = 0;
  for (unsigned char c : line) {
    const int i = glyph(c);
    if (i < 0) continue;
    w += width[i];
    ++glyphs;
  }
  // Separation counts only between glyphs, two gaps for three of them; max() keeps a line without
  // glyphs at 0 rather than minus one gap.
  return w + std::max(glyphs - 1, 0) * separation;
}

bool PortDraw::layout(const std::string& text, const TextStyle& style, TextBlock& out, const GlyphFont*& glyphs) {
  glyphs = nullptr;
  // A backend font wins over a sprite font of the same name. On success, glyphs tells the caller
  // which was found: null means the backend's.
  if (const std::optional<FontInfo> font = backend_.font(style.font)) {
    out = layoutText(text, style, *font, [&](const std::string& line) { return backend_.runWidth(style.font, line); });
    return true;
  }
  const auto found = glyphFonts_.find(style.font);
  if (found == glyphFonts_.end()) return false;
  glyphs = &found->second;
  // Sprite fonts have no metrics of their own, so the frame height serves for both values of the
  // font info.
  const double h = glyphs->sprite->h;
  out = layoutText(text, style, {h, h}, [glyphs](const std::string& line) { return glyphs->lineWidth(line); });
  return true;
}

void PortDraw::text(double x, double y, const std::string& text, const TextStyle& style) {
  TextBlock block;
  const GlyphFont* glyphs = nullptr;
  if (text.empty() || !layout(text, style, block, glyphs)) return;
  const auto at = [&](double left, double top) {
    // The offset inside the block is passed as a negative origin, so the whole block scales and
    // turns about (x, y) instead of each line about its own corner. A left of 30 at xscale 2
    // starts 60 units right of x.
    return place(x, y, -left, -top, style.xscale, style.yscale, style.angle, style.color, style.alpha);
  };
  for (const TextLine& line : block.lines) {
    if (!glyphs) {
      if (!line.text.empty()) out().blitRun(style.font, line.text, at(line.left, line.top));
      continue;
    }
    const SpriteInfo& s = *glyphs->sprite;
    double pen = line.left;
    for (unsigned char c : line.text) {
      const int i = glyphs->glyph(c);
      // Skipped without moving the pen, just as lineWidth() leaves such characters out; the two
      // must agree or aligned text shifts.
      if (i < 0) continue;
      out().blitSheet(s.sheet, {s.sx + i * s.w + glyphs->left[i], s.sy, glyphs->width[i], s.h}, at(pen, line.top));
      pen += glyphs->width[i] + glyphs->separation;
    }
  }
}

double PortDraw::textWidth(const std::string& font, const std::string& text) {
  TextStyle style;
  style.font = font;
  TextBlock block;
  const GlyphFont* glyphs = nullptr;
  // Only the font is set in the style, so scaling applied when the text is drawn is not part of
  // the result.
  return !text.empty() && layout(text, style, block, glyphs) ? block.width : 0;
}

double PortDraw::textHeight(const std::string& font, const std::string& text) {
  TextStyle style;
  style.font = font;
  TextBlock block;
  const GlyphFont* glyphs = nullptr;
  return !text.empty() && layout(text, style, block, glyphs) ? block.height : 0;
}

int PortDraw::fontPointSize(const std::string& font) {
  if (const std::optional<FontInfo> info = backend_.font(font)) return info->pointSize;
  if (const auto glyphs = glyphFonts_.find(font); glyphs != glyphFonts_.end()) return glyphs->second.sprite->h;
  return 0;
}

std::string PortDraw::addSpriteFont(const std::string& spriteName, int firstChar, int separation) {
  // Built once: the level map asks for it each time it opens.
  if (const auto built = glyphFonts_.find(spriteName);
      built != glyphFonts_.end() && built->second.firstChar == firstChar && built->second.separation == separation)
    return spriteName;
  const SpriteInfo* s = sprites_.find(spriteName);
  const Pixels* pixels = s ? sprites_.sheetPixels(s->sheet) : nullptr;
  // Nothing is stored without pixels, so a later call tries again.
  if (!pixels) return spriteName;
  // The font keeps the pointer s, so the sprite's entry must stay in place as long as the font is
  // used.
  GlyphFont font{s, firstChar, separation, {}, {}};
  for (int f = 0; f < s->frames; ++f) {
    // These start values mean no opaque column was found yet. Opaque columns 3 to 9 end as first 3
    // and last 9, giving left 3 and width 7.
    int first = s->w, last = -1;
    for (int x = 0; x < s->w; ++x) {
      const int px = s->sx + f * s->w + x;
      // Columns and rows beyond the sheet's real size count as transparent instead of being read.
      for (int y = 0; y < s->h && px < pixels->w; ++y) {
        if (s->sy + y < pixels->h && pixels->alphaAt(px, s->sy + y) > 0) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    // A glyph with no opaque column (the space) is a third of the frame wide.
    font.left.push_back(last < 0 ? 0 : first);
    font.width.push_back(last < 0 ? std::max(s->w / 3, 1) : last - first + 1);
  }
  // Replaces a font built earlier from the same sprite with another first character or separation.
  glyphFonts_[spriteName] = std::move(font);
  return spriteName;
}

}  // namespace hog
