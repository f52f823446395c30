// What a platform implements to draw the game: copies of images (sprite
// sheets, pictures, rendered runs of text), rectangles, the fonts' measures
// and the port's pixels. Everything above that is the engine's PortDraw, the
// same on every platform: the view, sprite frames, tiling, glyph fonts and
// the layout of texts. Every position here is in port pixels.
#pragma once

#include <optional>
#include <string>

#include "runtime/Sprites.h"
#include "runtime/TextLayout.h"
#include "runtime/Types.h"

namespace hog {

// Where a copy of an image lands: the origin (ox, oy), in source pixels from
// the source's top-left, lands at (x, y); the copy is scaled about it (a
// negative scale mirrors), then turned by angle degrees counter-clockwise.
struct Placement {
  double x = 0, y = 0;
  double ox = 0, oy = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;
  Color tint = kWhite;  // multiplies the image's colours
  double alpha = 1;
  bool operator==(const Placement&) const = default;
};

struct SourceRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const SourceRect&) const = default;
};

struct FontInfo : LineMetrics {
  int pointSize = 0;
};

class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  // A frame: the port cleared, drawn on, then finished.
  virtual void begin(Color clear) = 0;
  virtual void end() = 0;

  // ---- blit: part of a sprite sheet (a file under sprites/), a whole picture ----
  virtual void blitSheet(const std::string& sheet, const SourceRect& source, const Placement& at) = 0;
  virtual void blitPicture(int handle, const Placement& at) = 0;
  // ---- rectangle, filled or outlined ----
  virtual void rect(double left, double top, double right, double bottom, Color color, bool outline,
                    double alpha) = 0;
  // A filled one with round corners and smooth edges.
  virtual void roundRect(double left, double top, double right, double bottom, double radius, Color color,
                         double alpha) = 0;
  // ---- text run: one line in a font of the asset folder, drawn white and tinted ----
  virtual std::optional<FontInfo> font(const std::string& name) = 0;  // none: no such font
  virtual double runWidth(const std::string& font, const std::string& run) = 0;
  virtual void blitRun(const std::string& font, const std::string& run, const Placement& at) = 0;
  // ---- read pixels ----
  virtual bool readPort(Pixels& out) = 0;
  virtual bool screenshot(const std::string& path) = 0;  // the port as a PNG file

  // ---- pictures and caches (see Draw) ----
  virtual int loadPicture(const std::string& assetFile) = 0;
  virtual void freePicture(int handle) = 0;
  // The size of a picture that is there to draw; false for none.
  virtual bool pictureSize(int handle, int& w, int& h) const = 0;
  virtual void flushTextureCache() = 0;

  // ---- layers: port-sized pictures kept from frame to frame (see LayerCache.h) ----
  // Draws into layer n from now on, first cleared to the ground colour (an
  // opaque layer) or else to nothing; false when the backend keeps no layers.
  virtual bool beginLayer(int /*n*/, std::optional<Color> /*ground*/) { return false; }
  virtual void endLayer() {}  // back to the port
  // Puts layer n as last drawn on the port: an opaque one in place of what
  // is there, any other over it, as its drawing would have come out.
  virtual void drawLayer(int /*n*/) {}
  // Changes whenever a picture or sheet the backend draws from may have changed.
  virtual unsigned long long contents() const { return 0; }
};

}  // namespace hog
