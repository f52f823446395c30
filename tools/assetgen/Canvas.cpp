/*
 * Draws in floating point on pictures whose pixels hold premultiplied colour, and moves them to
 * and from PNG and JPEG. A Shape gives the signed distance of a point to an edge, negative inside,
 * and a Paint the colour there; fill turns both into blended pixels. Drawing coordinates are
 * multiplied by the picture's scale, so the same calls paint a bigger picture, while resize, crop
 * and the loops over pixels count real pixels. Finished pictures are composited, transformed,
 * blurred or toned, and are turned back to straight 8-bit colour just before a PNG is written.
 */
#include "Canvas.h"

#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

namespace assetgen {

namespace {
float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
std::uint8_t to8(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.f)); }
}  // namespace

Color rgb(int r, int g, int b, float a) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
Color mix(Color x, Color y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Color lighter(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darker(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Colours come in straight and are stored premultiplied: half-clear white over opaque black gives
// 1 * 0.5 + 0 * 0.5 = 0.5 in each channel and an alpha of 0.5 + 0.5 = 1. Points outside the
// picture are ignored, so callers need not clip.
void Image::blend(int x, int y, Color c, float coverage) {
  if (!inside(x, y)) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  Px& p = at(x, y);
  float k = 1 - a;
  p.r = c.r * a + p.r * k;
  p.g = c.g * a + p.g * k;
  p.b = c.b * a + p.b * k;
  p.a = a + p.a * k;
}

// Replaces what is there instead of blending over it, so a clear colour wipes the picture.
void Image::fill(Color c) { std::fill(px.begin(), px.end(), Px{c.r * c.a, c.g * c.a, c.b * c.a, c.a}); }

// Divides the alpha back out; a clear pixel has no colour to recover and gives all zeros.
Color Image::colorAt(int x, int y) const {
  const Px& p = at(x, y);
  if (p.a <= 0) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

Paint solid(Color c) {
  return [c](float, float) { return c; };
}
// The point is projected onto the line from the first end to the second: between x 0 and 100, x =
// 25 gives a quarter of the way. Beyond the ends the end colours hold, and the floor on len2
// avoids dividing by zero when both ends coincide.
Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1) {
  float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
  return [=](float x, float y) { return mix(c0, c1, clamp01(((x - x0) * dx + (y - y0) * dy) / len2)); };
}
Paint radial(float cx, float cy, float radius, Color inner, Color outer) {
  return [=](float x, float y) { return mix(inner, outer, clamp01(std::hypot(x - cx, y - cy) / radius)); };
}

Shape circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// Not a true distance away from the edge, only a cheap one with the right sign. With radii 10 and
// 5, a point 12 to the right has k = 1.2 and gives 0.2 * 5 = 1, where the real distance is 2.
Shape ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::hypot(nx, ny);
    return (k - 1) * std::min(rx, ry);
  };
}
// Measures to a box shrunk by the radius, then takes the radius off, which rounds the corners. For
// a box 0..10 with radius 2 the half size is 3: the point (12, 5) has qx = 7 - 3 = 4 and gives 4 -
// 2 = 2.
Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
  };
}
Shape capsule(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    float dx = x1 - x0, dy = y1 - y0;
    // The nearest point of the segment, held between its ends; a segment of no length gives t = 0
    // and so a circle.
    float t = clamp01(((x - x0) * dx + (y - y0) * dy) / std::max(1e-6f, dx * dx + dy * dy));
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - radius;
  };
}
// The size of the result is the distance to the nearest edge, the sign comes from counting the
// edges crossed to the right of the point. Overlapping parts therefore cancel out (even-odd).
// Without points it is far outside everywhere and paints nothing.
Shape polygon(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    float d = 1e9f;
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [ax, ay] = pts[j];
      auto [bx, by] = pts[i];
      float ex = bx - ax, ey = by - ay;
      float t = clamp01(((x - ax) * ex + (y - ay) * ey) / std::max(1e-6f, ex * ex + ey * ey));
      d = std::min(d, std::hypot(x - (ax + t * ex), y - (ay + t * ey)));
      // True only when the edge's ends lie on different sides of y, so ey is not zero in the
      // division, and a corner shared by two edges is not counted twice.
      if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) in = !in;
    }
    return in ? -d : d;
  };
}
Shape ring(float cx, float cy, float r, float thickness) {
  return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - thickness / 2; };
}
Shape unite(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Adding to the distance moves the edge inwards by d; a negative d grows the shape.
Shape inset(Shape s, float d) {
  return [=](float x, float y) { return s(x, y) + d; };
}

// The box x0..x1, y0..y1 is in drawing units and only limits which pixels are tried: parts of the
// shape beyond it, past a margin of a pixel or so, are not drawn.
void fill(Image& img, const Shape& shape, const Paint& paint, float x0, float y0, float x1, float y1) {
  const float s = img.scale;
  int ix0 = std::max(0, static_cast<int>(std::floor(x0 * s)) - 1);
  int iy0 = std::max(0, static_cast<int>(std::floor(y0 * s)) - 1);
  int ix1 = std::min(img.w - 1, static_cast<int>(std::ceil(x1 * s)) + 1);
  int iy1 = std::min(img.h - 1, static_cast<int>(std::ceil(y1 * s)) + 1);
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      float fx = (x + 0.5f) / s, fy = (y + 0.5f) / s;
      // A pixel centre right on the edge is half covered; half a pixel further in it is full, half
      // a pixel further out it is empty. That ramp smooths the edge.
      float cov = clamp01(0.5f - shape(fx, fy) * s);  // the distance in pixels
      if (cov > 0) img.blend(x, y, paint(fx, fy), cov);
    }
}
void fill(Image& img, const Shape& shape, const Paint& paint) { fill(img, shape, paint, 0, 0, img.width(), img.height()); }

void stroke(Image& img, const Shape& shape, float width, Color c, float x0, float y0, float x1, float y1) {
  // Holds the shape by reference, which is enough since the fill below ends before this call does.
  // The line is centred on the edge, half its width to each side.
  Shape edge = [&shape, width](float x, float y) { return std::abs(shape(x, y)) - width / 2; };
  fill(img, edge, solid(c), x0 - width, y0 - width, x1 + width, y1 + width);
}

// dx and dy are in dst's drawing units, but src is laid down pixel for pixel whatever its own
// scale, so it must already have the resolution of dst. Parts that hang over the border are
// dropped.
void composite(Image& dst, const Image& src, int dx, int dy, float opacity) {
  const int px = static_cast<int>(std::lround(dx * dst.scale)), py = static_cast<int>(std::lround(dy * dst.scale));
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      int tx = x + px, ty = y + py;
      if (!dst.inside(tx, ty)) continue;
      const Px& s = src.at(x, y);
      if (s.a <= 0) continue;
      Px& d = dst.at(tx, ty);
      float k = 1 - s.a * opacity;
      d.r = s.r * opacity + d.r * k;
      d.g = s.g * opacity + d.g * k;
      d.b = s.b * opacity + d.b * k;
      d.a = s.a * opacity + d.a * k;
    }
}

namespace {
// Pixel centres lie at halves: x = 1 becomes 0.5 and mixes pixels 0 and 1 equally. Neighbours
// outside the picture add nothing, so its border fades to clear instead of smearing.
Px sampleBilinear(const Image& src, float x, float y) {
  x -= 0.5f;
  y -= 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  Px out;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      int sx = x0 + i, sy = y0 + j;
      if (!src.inside(sx, sy)) continue;
      float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const Px& p = src.at(sx, sy);
      out.r += p.r * w;
      out.g += p.g * w;
      out.b += p.b * w;
      out.a += p.a * w;
    }
  return out;
}
}  // namespace

// Puts the point (ox, oy) of the original at (x, y), enlarged by s and turned by deg about it,
// clockwise on screen as y points down. It walks the target pixels and looks each one up in the
// source, so that enlarging or turning leaves no holes.
void drawTransformed(Image& dst, const Image& original, float x, float y, float ox, float oy, float s, float deg,
                     float opacity) {
  // In pixels from here on.
  x *= dst.scale, y *= dst.scale, ox *= original.scale, oy *= original.scale, s *= dst.scale / original.scale;
  const Image* from = &original;
  Image smaller;
  if (s < 0.5f) {  // area-filter most of a big reduction first
    // Shrinks to twice the final size and leaves the rest to the sampling below: at s = 0.2 a
    // picture 100 wide becomes 40, k is 0.4 and s becomes 0.5. The origin shrinks by the same k,
    // so it still meets (x, y).
    int w = std::max(1, static_cast<int>(std::lround(original.w * s * 2)));
    int h = std::max(1, static_cast<int>(std::lround(original.h * s * 2)));
    smaller = resize(original, w, h);
    float k = static_cast<float>(w) / original.w;
    ox *= k, oy *= k, s /= k;
    from = &smaller;
  }
  const Image& src = *from;
  float rad = deg * 3.14159265f / 180.f, c = std::cos(rad), sn = std::sin(rad);
  // Bounds of the transformed corners.
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
  // Turns the four corners forward to find the box of target pixels that can be touched; it is
  // then cut to the canvas.
  for (auto [cx, cy] : {std::pair{0.f, 0.f}, {float(src.w), 0.f}, {0.f, float(src.h)}, {float(src.w), float(src.h)}}) {
    float lx = (cx - ox) * s, ly = (cy - oy) * s;
    float tx = x + lx * c - ly * sn, ty = y + lx * sn + ly * c;
    minx = std::min(minx, tx), maxx = std::max(maxx, tx), miny = std::min(miny, ty), maxy = std::max(maxy, ty);
  }
  constexpr int kSub = 3;
  int ix0 = std::max(0, static_cast<int>(std::floor(minx))), ix1 = std::min(dst.w - 1, static_cast<int>(std::ceil(maxx)));
  int iy0 = std::max(0, static_cast<int>(std::floor(miny))), iy1 = std::min(dst.h - 1, static_cast<int>(std::ceil(maxy)));
  for (int py = iy0; py <= iy1; ++py)
    for (int px = ix0; px <= ix1; ++px) {
      Px acc;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          float dx = px + (i + 0.5f) / kSub - x, dy = py + (j + 0.5f) / kSub - y;
          // The way back from target to source: turned the other way, divided by s, then moved by
          // the origin.
          float lx = (dx * c + dy * sn) / s + ox, ly = (-dx * sn + dy * c) / s + oy;
          Px p = sampleBilinear(src, lx, ly);
          acc.r += p.r, acc.g += p.g, acc.b += p.b, acc.a += p.a;
        }
      // Averages the nine samples and applies the opacity in one step; premultiplied colours can
      // be summed like this without clear samples darkening the edges.
      float k = opacity / (kSub * kSub);
      acc.r *= k, acc.g *= k, acc.b *= k, acc.a *= k;
      if (acc.a <= 1e-5f) continue;
      Px& d = dst.at(px, py);
      float rest = 1 - acc.a;
      d.r = acc.r + d.r * rest, d.g = acc.g + d.g * rest, d.b = acc.b + d.b * rest, d.a = acc.a + d.a * rest;
    }
}

namespace {
// One axis of an area-weighted resample.
Image resizeAxis(const Image& src, int n, bool horizontal) {
  int srcN = horizontal ? src.w : src.h;
  Image out = horizontal ? Image(n, src.h) : Image(src.w, n);
  // The source pixels under one new pixel, a fraction when enlarging. From 5 pixels to 2 it is
  // 2.5: the first new pixel takes pixels 0 and 1 whole and half of pixel 2, and the sum is
  // divided by 2.5.
  float scale = static_cast<float>(srcN) / n;
  int lines = horizontal ? src.h : src.w;
  for (int i = 0; i < n; ++i) {
    float a = i * scale, b = (i + 1) * scale;
    for (int line = 0; line < lines; ++line) {
      Px acc;
      for (int k = static_cast<int>(a); k < std::min(srcN, static_cast<int>(std::ceil(b))); ++k) {
        float w = std::min(b, k + 1.f) - std::max(a, static_cast<float>(k));
        const Px& p = horizontal ? src.at(k, line) : src.at(line, k);
        acc.r += p.r * w, acc.g += p.g * w, acc.b += p.b * w, acc.a += p.a * w;
      }
      acc.r /= scale, acc.g /= scale, acc.b /= scale, acc.a /= scale;
      (horizontal ? out.at(i, line) : out.at(line, i)) = acc;
    }
  }
  return out;
}
}  // namespace

Image resize(const Image& src, int w, int h) {
  Image out = resizeAxis(resizeAxis(src, w, true), h, false);
  // Keeps the source's scale although the number of pixels has changed, so width and height in
  // drawing units change with it.
  out.scale = src.scale;
  return out;
}

// Three box averages along each axis come close to a Gaussian. The radius is in drawing units: 5
// at scale 1 gives r = 3, a box of 7 pixels. r is at least 1, so even a radius of 0 softens;
// callers who want none must not call.
void blur(Image& img, float radius) {
  int r = std::max(1, static_cast<int>(std::lround(radius * img.scale / 1.7f)));
  std::vector<Px> line;
  for (int pass = 0; pass < 3; ++pass)
    for (int axis = 0; axis < 2; ++axis) {
      int n = axis == 0 ? img.w : img.h, lines = axis == 0 ? img.h : img.w;
      line.resize(n);
      for (int l = 0; l < lines; ++l) {
        auto get = [&](int i) -> Px& { return axis == 0 ? img.at(i, l) : img.at(l, i); };
        // Results go straight back into the picture, so the sums must read from this copy of the
        // untouched row or column.
        for (int i = 0; i < n; ++i) line[i] = get(i);
        Px sum;
        auto add = [&](int i, float k) {
          if (i < 0 || i >= n) return;
          sum.r += line[i].r * k, sum.g += line[i].g * k, sum.b += line[i].b * k, sum.a += line[i].a * k;
        };
        // The sum over the first window; from then on each step drops one pixel and takes in one,
        // which costs the same for any radius. Pixels beyond the border count as clear, yet the
        // divisor stays 2r + 1, so things at the border fade.
        for (int i = -r; i <= r; ++i) add(i, 1);
        float inv = 1.f / (2 * r + 1);
        for (int i = 0; i < n; ++i) {
          get(i) = {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
          add(i - r, -1);
          add(i + r + 1, 1);
        }
      }
    }
}

// A flat picture in colour c with the source's alpha, as for a shadow. It is larger by pad drawing
// units on every side, giving the blur room to spread; the source's corner lies at (edge, edge).
Image silhouette(const Image& src, Color c, float blurRadius, int pad) {
  const int edge = static_cast<int>(std::lround(pad * src.scale));
  Image out(src.w + 2 * edge, src.h + 2 * edge);
  out.scale = src.scale;
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      float a = src.at(x, y).a * c.a;
      out.at(x + edge, y + edge) = {c.r * a, c.g * a, c.b * a, a};
    }
  if (blurRadius > 0) blur(out, blurRadius);
  return out;
}

// Pulls colours towards c by t. The target is multiplied by each pixel's alpha to stay
// premultiplied, so clear pixels stay clear and the outline is kept; c's own alpha is not used.
void tone(Image& img, Color c, float t) {
  for (Px& p : img.px) {
    p.r = p.r + (p.a * c.r - p.r) * t;
    p.g = p.g + (p.a * c.g - p.g) * t;
    p.b = p.b + (p.a * c.b - p.b) * t;
  }
}

// The bounds include their last column and row, so the width is x1 - x0 + 1. With no pixel above
// the threshold it returns false and leaves x1 and y1 at -1.
bool opaqueBounds(const Image& img, float threshold, int& x0, int& y0, int& x1, int& y1) {
  x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.at(x, y).a > threshold) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  return x1 >= 0;
}

// The rectangle may reach past the source; the result has the size asked for all the same.
Image crop(const Image& src, int x, int y, int w, int h) {
  Image out(w, h);
  out.scale = src.scale;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (src.inside(x + i, y + j)) out.at(i, j) = src.at(x + i, y + j);
  return out;
}

Rgba8 toRgba8(const Image& img) {
  Rgba8 out{img.w, img.h, std::vector<std::uint8_t>(static_cast<size_t>(img.w) * img.h * 4)};
  for (size_t i = 0; i < img.px.size(); ++i) {
    const Px& p = img.px[i];
    // The colour is divided by the alpha as rounded to 8 bits, the one a reader will multiply by.
    // A pixel whose alpha rounds to 0 is written as four zeros, whatever faint colour it held.
    std::uint8_t a = to8(p.a);
    float k = a ? 1.f / (a / 255.f) : 0.f;
    out.data[i * 4 + 0] = a ? to8(p.r * k) : 0;
    out.data[i * 4 + 1] = a ? to8(p.g * k) : 0;
    out.data[i * 4 + 2] = a ? to8(p.b * k) : 0;
    out.data[i * 4 + 3] = a;
  }
  return out;
}

Image fromRgba8(const Rgba8& in) {
  Image out(in.w, in.h);
  for (size_t i = 0; i < out.px.size(); ++i) {
    float a = in.data[i * 4 + 3] / 255.f;
    out.px[i] = {in.data[i * 4] / 255.f * a, in.data[i * 4 + 1] / 255.f * a, in.data[i * 4 + 2] / 255.f * a, a};
  }
  return out;
}

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The type is four letters and the terminator, which is not written. The checksum covers type and
// data but not the length, hence the mark is taken after the length.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + from, out.size() - from)));
}

// The rows of an RGBA picture behind their filter bytes: unfiltered, or
// each row by the filter whose differences are smallest (the usual guess at
// what packs best), of the three the game undoes quickest: none, the pixel
// to the left and the one above (the other two, whose every byte waits on
// the one before it, would take the scene sheets twice as long to read for
// a few percent less).
Bytes pngRows(const Rgba8& px, bool filtered) {
  const std::size_t line = static_cast<std::size_t>(px.w) * 4;
  Bytes out;
  out.reserve((line + 1) * px.h);
  const Bytes zeros(line, 0);
  Bytes candidate(line + 1), best;
  for (int y = 0; y < px.h; ++y) {
    const std::uint8_t* row = px.data.data() + y * line;
    const std::uint8_t* up = y ? row - line : zeros.data();
    long bestCost = -1;
    for (int filter = 0; filter <= (filtered ? 2 : 0); ++filter) {
      candidate[0] = static_cast<std::uint8_t>(filter);
      long cost = 0;
      for (std::size_t i = 0; i < line; ++i) {
        // Filter 1 looks 4 bytes back, the same channel of the pixel to the left; the first pixel
        // has none and the first row has none above, and both count as 0.
        const int predicted = filter == 1 ? (i >= 4 ? row[i - 4] : 0) : filter == 2 ? up[i] : 0;
        const auto d = static_cast<std::uint8_t>(row[i] - predicted);
        candidate[i + 1] = d;
        // Differences wrap at 256, so a byte of 250 stands for -6 and costs 6. On a tie the lower
        // filter number stays, as only a smaller cost replaces it.
        cost += d < 128 ? d : 256 - d;
      }
      if (bestCost < 0 || cost < bestCost) bestCost = cost, best = candidate;
    }
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

// Empty means failure: either no compressor was made, or the compression returned 0. Even empty
// input packs to some bytes, so the two can't be confused.
Bytes zlibPacked(const Bytes& data) {
  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  const std::unique_ptr<libdeflate_compressor, Free> compressor(libdeflate_alloc_compressor(12));
  if (!compressor) return {};
  Bytes out(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
  out.resize(libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size()));
  return out;
}

}  // namespace

bool writePng(const std::string& path, const Image& img) {
  const Rgba8 px = toRgba8(img);
  // Unfiltered rows are the quickest for the game to read back (nothing
  // predicted per byte); a picture whose filtered rows pack a good deal
  // smaller (shaded pictures rather than flat or clear ones) is written
  // filtered. Both are packed as tight as libdeflate goes.
  const Bytes plain = zlibPacked(pngRows(px, false)), filtered = zlibPacked(pngRows(px, true));
  if (plain.empty() || filtered.empty()) return false;
  // Filtering has to save more than 3 percent: against 1000 plain bytes, 960 filtered ones win and
  // 980 don't.
  const Bytes& packed = filtered.size() < plain.size() * 0.97 ? filtered : plain;
  Bytes header;
  put32(header, static_cast<std::uint32_t>(img.w));
  put32(header, static_cast<std::uint32_t>(img.h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, filters per row, not interlaced
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});
  // Opened only once the whole file stands in memory, so a failed packing leaves an existing file
  // as it was. The flush brings out write errors that the closing would swallow.
  File f(std::fopen(path.c_str(), "wb"));
  return f && std::fwrite(file.data(), 1, file.size(), f.get()) == file.size() && std::fflush(f.get()) == 0;
}

bool writeJpeg(const std::string& path, const Image& img, int quality) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.get());
  cinfo.image_width = img.w;
  cinfo.image_height = img.h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;  // Huffman tables made for the picture: the same pixels in fewer bytes
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(static_cast<size_t>(img.w) * 3);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const Px& p = img.at(x, y);  // premultiplied: over black as it stands
      row[x * 3] = to8(p.r), row[x * 3 + 1] = to8(p.g), row[x * 3 + 2] = to8(p.b);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool readPng(const std::string& path, Rgba8& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before the size is taken: the buffer's size follows from the format, and libpng
  // converts whatever the file holds to it.
  image.format = PNG_FORMAT_RGBA;
  out.w = image.width, out.h = image.height;
  out.data.assign(PNG_IMAGE_SIZE(image), 0);
  bool ok = png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

bool readJpeg(const std::string& path, Rgba8& out) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f.get());
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Has to come between reading the header, which sets the defaults, and starting, which fixes the
  // output size read next.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.w = cinfo.output_width, out.h = cinfo.output_height;
  // Filled with 255 so that every alpha is opaque already; the loop below writes only the three
  // colours.
  out.data.assign(static_cast<size_t>(out.w) * out.h * 4, 255);
  std::vector<std::uint8_t> row(static_cast<size_t>(out.w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, which moves output_scanline on.
    int y = cinfo.output_scanline;
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&cinfo, &r, 1);
    for (int x = 0; x < out.w; ++x)
      for (int k = 0; k < 3; ++k) out.data[(static_cast<size_t>(y) * out.w + x) * 4 + k] = row[x * 3 + k];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The state moves by a fixed odd step, so it passes through all 64-bit values before repeating,
// and the mixing scatters neighbouring states. The overflow wraps, as unsigned numbers do; the
// same start gives the same sequence.
std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// The top 24 bits fit a float exactly and give a fraction from 0 to just under 1.
float Rng::uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>((next() >> 40) / 16777216.0); }
// Both ends are included: range(1, 6) takes the remainder by 6, 0 to 5, and adds 1. hi must not be
// below lo; when they are equal a number is still drawn, so the sequence moves on.
int Rng::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }

}  // namespace assetgen
