// The game's Draw on the 960 x 640 port, over a platform's DrawBackend: room
// units turned into port pixels through the view, sprite frames cut from
// their sheets, tiling, glyph fonts built from sprites, texts laid out
// (runtime/TextLayout.h) then drawn a line, or a glyph, at a time, and still
// runs kept as layers (runtime/LayerCache.h). Anything missing (sprite, font,
// picture) is simply not drawn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/DrawBackend.h"
#include "runtime/LayerCache.h"
#include "runtime/Services.h"
#include "runtime/Sprites.h"

namespace hog {

class PortDraw : public Draw {
 public:
  PortDraw(DrawBackend& backend, const Sprites& sprites) : backend_(backend), sprites_(sprites), still_(backend) {}

  void sprite(const std::string& name, int frame, double x, double y, double xscale, double yscale,
              double angle, Color tint, double alpha) override;
  void text(double x, double y, const std::string& text, const TextStyle& style) override;
  void rect(double x1, double y1, double x2, double y2, Color color, bool outline, double alpha) override;
  void roundRect(double x1, double y1, double x2, double y2, double radius, Color color, double alpha) override;
  void picture(int handle, double x, double y, double w, double h) override;
  void tiled(const std::string& sprite, int frame, double x, double y) override;

  double textWidth(const std::string& font, const std::string& text) override;
  double textHeight(const std::string& font, const std::string& text) override;
  int fontPointSize(const std::string& font) override;
  std::string addSpriteFont(const std::string& sprite, int firstChar, int separation) override;

  int loadPicture(const std::string& assetFile) override { return backend_.loadPicture(assetFile); }
  void freePicture(int handle) override { backend_.freePicture(handle); }
  bool pictureExists(int handle) const override;
  void flushTextureCache() override { backend_.flushTextureCache(); }

  void beginFrame(Color clear) override;
  void beginStill() override;
  void endStill() override;
  // Off: still runs are drawn as they come and never kept (what the kept layers must look like).
  void setLayersEnabled(bool on) { still_.setEnabled(on); }
  void setView(const View& view) override;
  void setScreenSpace() override { screen_ = true; }
  void endFrame() override { backend_.end(); }
  bool screenshot(const std::string& path) override { return backend_.screenshot(path); }

 private:
  // A proportional font cut from a glyph sprite: frame i is character firstChar + i.
  struct GlyphFont {
    const SpriteInfo* sprite = nullptr;
    int firstChar = 32;
    int separation = 0;
    std::vector<int> left, width;  // the opaque columns of each glyph
    int glyph(unsigned char c) const;  // its frame, or -1
    double lineWidth(const std::string& line) const;
  };
  // Lays a text out in the style's font: the platform's font of that name,
  // else a glyph font (then `glyphs` is set). False when there is neither.
  bool layout(const std::string& text, const TextStyle& style, TextBlock& out, const GlyphFont*& glyphs);
  // In port pixels: where a point of the current phase lands, and the scale there.
  Placement place(double x, double y, double ox, double oy, double xscale, double yscale, double angle, Color tint,
                  double alpha) const;

  // Where drawing goes: the backend, or a still run's commands.
  DrawBackend& out();

  DrawBackend& backend_;
  const Sprites& sprites_;
  LayerCache still_;
  DrawBackend* out_ = &backend_;
  View view_;
  bool screen_ = true;
  std::map<std::string, GlyphFont> glyphFonts_;
};

}  // namespace hog
