// Drawing surface of the asset generator: premultiplied RGBA in floats,
// anti-aliased shapes given by signed distance functions, gradients, blur,
// resampling with affine transforms, and PNG / JPEG files.
//
// A picture has a scale: its pixels to a unit of the coordinates it is drawn
// in. Everything drawn on it (shapes, paints, positions, radii) is given in
// units, so that one painter paints the same picture at 1x (a unit is a port
// pixel) and at 2x (a unit is two by two pixels, for dense screens and the
// zoom). Its pixels (w, h, at, blend) are pixels at any scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// A straight (not premultiplied) colour, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
Color rgb(int r, int g, int b, float a = 1.f);
Color mix(Color x, Color y, float t);
Color lighter(Color c, float t);  // towards white
Color darker(Color c, float t);   // towards black
Color withAlpha(Color c, float a);

struct Px {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

struct Image {
  int w = 0, h = 0;  // pixels
  float scale = 1;   // pixels to a unit
  std::vector<Px> px;
  Image() = default;
  Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
  // A picture of width x height units at the given scale.
  Image(int width, int height, float scale)
      : Image(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))) {
    this->scale = scale;
  }
  // Its size in units.
  float width() const { return w / scale; }
  float height() const { return h / scale; }
  // A clear picture of the same size and scale.
  Image blank() const {
    Image out(w, h);
    out.scale = scale;
    return out;
  }
  Px& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Px& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // Source-over of a straight colour with the given coverage.
  void blend(int x, int y, Color c, float coverage = 1.f);
  void fill(Color c);
  Color colorAt(int x, int y) const;  // straight
};

// Paint: the straight colour of a room point.
using Paint = std::function<Color(float x, float y)>;
Paint solid(Color c);
Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
Paint radial(float cx, float cy, float radius, Color inner, Color outer);

// Signed distance (negative inside) of a point to a shape.
using Shape = std::function<float(float x, float y)>;
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
Shape capsule(float x0, float y0, float x1, float y1, float radius);
Shape polygon(std::vector<std::pair<float, float>> points);
Shape ring(float cx, float cy, float r, float thickness);
Shape unite(Shape a, Shape b);
Shape inset(Shape s, float d);  // grows (d < 0) or shrinks the shape

// Fills a shape (anti-aliased) within the box x0..x1, y0..y1 (units, as
// everything drawn below; a picture laid on another is of its scale).
void fill(Image& img, const Shape& shape, const Paint& paint, float x0, float y0, float x1, float y1);
// Same, with the box taken as the whole picture.
void fill(Image& img, const Shape& shape, const Paint& paint);
// Outline of the given width along the shape's border.
void stroke(Image& img, const Shape& shape, float width, Color c, float x0, float y0, float x1, float y1);

// Source-over of one picture onto another.
void composite(Image& dst, const Image& src, int dx, int dy, float opacity = 1.f);
// Draws src transformed: scaled by s, rotated by deg around src's (ox, oy),
// which lands on (x, y) of dst. Supersampled bilinear.
void drawTransformed(Image& dst, const Image& src, float x, float y, float ox, float oy, float s,
                     float deg, float opacity = 1.f);
// Area-filtered rescale to an exact size in pixels (the scale kept).
Image resize(const Image& src, int w, int h);
// Gaussian-like blur (three box passes) of all channels.
void blur(Image& img, float radius);
// The picture's shape in one colour, blurred: a soft shadow.
Image silhouette(const Image& src, Color c, float blurRadius, int pad);
// Multiplies colours towards a tone, keeping alpha (t = amount).
void tone(Image& img, Color c, float t);
// Smallest box (pixels) holding pixels of alpha above the threshold; false when empty.
bool opaqueBounds(const Image& img, float threshold, int& x0, int& y0, int& x1, int& y1);
Image crop(const Image& src, int x, int y, int w, int h);  // in pixels

// Files. PNG keeps alpha; JPEG drops it (composited over black).
bool writePng(const std::string& path, const Image& img);
bool writeJpeg(const std::string& path, const Image& img, int quality);
// 8-bit straight RGBA, row-major.
struct Rgba8 {
  int w = 0, h = 0;
  std::vector<std::uint8_t> data;
};
bool readPng(const std::string& path, Rgba8& out);
bool readJpeg(const std::string& path, Rgba8& out);
Image fromRgba8(const Rgba8& in);
Rgba8 toRgba8(const Image& img);

// Deterministic random numbers (splitmix64), the same on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  float uniform(float lo, float hi);  // [lo, hi)
  int range(int lo, int hi);          // [lo, hi]
  bool chance(float p) { return uniform(0, 1) < p; }

 private:
  std::uint64_t state_;
};

}  // namespace assetgen
