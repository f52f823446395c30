/*
 * Paints scenery and materials into an Image by layering fills: a Shape, negative inside its
 * outline, is paired with a Paint or a plain colour and handed to fill with a bounding box. Later
 * fills cover earlier ones, so the order of calls inside a painter is its order from back to
 * front. hills, vignette and texture loop over pixels themselves; there img.w and img.h count
 * pixels, while width(), height() and the painters' coordinates are in units, scale pixels each.
 * Painters given an Rng draw from it as they go, so adding or removing a draw changes what later
 * calls with that generator paint.
 */
#include "Painters.h"

namespace assetgen {

// Dividing the shape's value by softness makes it change that many times more slowly across the
// outline, which widens the edge. The box grows by softness on each side so the fade is not cut
// off. softness must be above zero.
void fillSoft(Image& img, const Shape& shape, Color c, float softness, float x0, float y0, float x1, float y1) {
  Shape soft = [&shape, softness](float x, float y) { return shape(x, y) / softness; };
  fill(img, soft, solid(c), x0 - softness, y0 - softness, x1 + softness, y1 + softness);
}

void verticalGradient(Image& img, float y0, float y1, Color top, Color bottom) {
  fill(img, roundRect(-10, y0, img.width() + 10, y1, 0), linear(0, y0, top, 0, y1, bottom), 0, y0, img.width(), y1);
}

// The two sine waves weigh 0.65 and 0.35, which sum to 1, so the skyline stays within amplitude of
// baseY.
void hills(Image& img, Rng& rng, float baseY, float amplitude, Color c) {
  float p1 = rng.uniform(0, 6.28f), p2 = rng.uniform(0, 6.28f), f1 = rng.uniform(0.004f, 0.008f),
        f2 = rng.uniform(0.012f, 0.02f);
  for (int x = 0; x < img.w; ++x) {
    const float u = x / img.scale;
    float top = (baseY - amplitude * (0.65f * std::sin(u * f1 + p1) + 0.35f * std::sin(u * f2 + p2))) * img.scale;
    // Coverage smooths the skyline: with top at 100.4 the loop starts at row 99, which gets 0, row
    // 100 gets 0.6 and the rows below get 1.
    for (int y = std::max(0, static_cast<int>(top) - 1); y < img.h; ++y)
      img.blend(x, y, c, std::clamp(y + 1.f - top, 0.f, 1.f));
  }
}

void clouds(Image& img, Rng& rng, int count, float y0, float y1, float alpha) {
  for (int i = 0; i < count; ++i) {
    float cx = rng.uniform(0, img.width()), cy = rng.uniform(y0, y1), s = rng.uniform(0.6f, 1.3f);
    // The puffs are united with the base into one shape before filling; filled one by one, their
    // translucent overlaps would show as denser patches.
    Shape cloud = ellipse(cx, cy + 10 * s, 70 * s, 16 * s);
    for (int k = 0; k < 4; ++k)
      cloud = unite(cloud, circle(cx + (k - 1.5f) * 30 * s, cy - rng.uniform(0, 14) * s, rng.uniform(20, 32) * s));
    fill(img, cloud, linear(0, cy - 40 * s, {1, 1, 1, alpha}, 0, cy + 26 * s, {0.85f, 0.88f, 0.95f, alpha}),
         cx - 120 * s, cy - 60 * s, cx + 120 * s, cy + 40 * s);
  }
}

// The soft halo goes down first, then the star, whose inner corners sit at 0.16 r to keep the
// points thin, then a white core with the colour's own alpha.
void sparkle(Image& img, float x, float y, float r, Color c) {
  fillSoft(img, circle(x, y, r * 0.2f), withAlpha(c, c.a * 0.5f), r * 0.6f, x - r, y - r, x + r, y + r);
  Shape star = polygon({{x, y - r}, {x + r * 0.16f, y - r * 0.16f}, {x + r, y}, {x + r * 0.16f, y + r * 0.16f},
                        {x, y + r}, {x - r * 0.16f, y + r * 0.16f}, {x - r, y}, {x - r * 0.16f, y - r * 0.16f}});
  fill(img, star, solid(c), x - r, y - r, x + r, y + r);
  fill(img, circle(x, y, r * 0.12f), solid({1, 1, 1, c.a}), x - r, y - r, x + r, y + r);
}

void woodPanel(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color base, bool vertical) {
  // The shading runs across the plank, from x0 to x1 when vertical and from y0 to y1 otherwise, so
  // it lies at right angles to the grain.
  fill(img, roundRect(x0, y0, x1, y1, 1.5f), linear(x0, y0, lighter(base, 0.08f), vertical ? x1 : x0, vertical ? y0 : y1, darker(base, 0.12f)),
       x0, y0, x1, y1);
  // Grain: thin wavy darker lines along the plank.
  int lines = static_cast<int>((vertical ? x1 - x0 : y1 - y0) / 5);
  // One line per 5 units of plank width: the 10 units of a shelf top get 2, a 63 unit wall board
  // gets 12.
  for (int i = 0; i < lines; ++i) {
    float t = rng.uniform(0.05f, 0.95f), phase = rng.uniform(0, 6.28f), amp = rng.uniform(0.5f, 2.f);
    Color g = withAlpha(darker(base, 0.35f), rng.uniform(0.12f, 0.3f));
    if (vertical) {
      float gx = x0 + t * (x1 - x0);
      Shape s = [=](float x, float y) { return std::abs(x - gx - amp * std::sin(y * 0.05f + phase)) - 0.5f; };
      // A line strays at most 2 units plus its half width of 0.5 from gx, so a margin of 4 holds
      // it, and the clamp keeps it on the plank.
      fill(img, s, solid(g), std::max(x0, gx - 4), y0, std::min(x1, gx + 4), y1);
    } else {
      float gy = y0 + t * (y1 - y0);
      Shape s = [=](float x, float y) { return std::abs(y - gy - amp * std::sin(x * 0.03f + phase)) - 0.5f; };
      fill(img, s, solid(g), x0, std::max(y0, gy - 4), x1, std::min(y1, gy + 4));
    }
  }
}

// Painted from back to front: the shadow on the wall, the brackets, the top, then the front edge,
// which hides the upper ends of the brackets and overlaps the top by one unit so no gap shows.
void shelf(Image& img, Rng& rng, float x0, float x1, float y, Color wood) {
  fillSoft(img, roundRect(x0 + 4, y + 8, x1 + 4, y + 26, 4), {0, 0, 0, 0.35f}, 8, x0, y, x1 + 10, y + 40);
  for (float bx : {x0 + 24, x1 - 24}) {
    fill(img, polygon({{bx - 6, y + 10}, {bx + 6, y + 10}, {bx + 6, y + 40}}), solid(darker(wood, 0.3f)), bx - 8, y, bx + 8, y + 44);
  }
  woodPanel(img, rng, x0, y - 4, x1, y + 6, lighter(wood, 0.12f));
  fill(img, roundRect(x0, y + 5, x1, y + 14, 2), linear(0, y + 5, wood, 0, y + 14, darker(wood, 0.35f)), x0, y + 4, x1, y + 14);
}

void windowView(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color skyTop, Color skyBottom,
                Color frame, Color curtain) {
  fill(img, roundRect(x0 - 10, y0 - 10, x1 + 10, y1 + 14, 4), solid(darker(frame, 0.25f)), x0 - 12, y0 - 12, x1 + 12, y1 + 16);
  // The view gets an image of its own because hills fill down to the bottom of whatever image they
  // are given; here that is the window's lower edge. It shares img.scale to keep the same pixel
  // density.
  Image view(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), img.scale);
  const float h = view.height();
  verticalGradient(view, 0, h, skyTop, skyBottom);
  clouds(view, rng, 3, h * 0.1f, h * 0.5f, 0.8f);
  hills(view, rng, h * 0.75f, h * 0.08f, mix(skyBottom, rgb(60, 110, 70), 0.6f));
  hills(view, rng, h * 0.88f, h * 0.06f, rgb(50, 95, 55));
  composite(img, view, static_cast<int>(x0), static_cast<int>(y0));
  // Glass sheen.
  fill(img, polygon({{x0, y0 + (y1 - y0) * 0.6f}, {x0 + (x1 - x0) * 0.5f, y0}, {x0 + (x1 - x0) * 0.7f, y0}, {x0, y1}}),
       solid({1, 1, 1, 0.08f}), x0, y0, x1, y1);
  float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  for (Shape bar : {roundRect(mx - 4, y0, mx + 4, y1, 1), roundRect(x0, my - 4, x1, my + 4, 1)})
    fill(img, bar, solid(frame), x0, y0, x1, y1);
  stroke(img, roundRect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, 3), 8, frame, x0 - 8, y0 - 8, x1 + 8, y1 + 8);
  fill(img, roundRect(x0 - 18, y1 + 4, x1 + 18, y1 + 16, 3), linear(0, y1 + 4, lighter(frame, 0.2f), 0, y1 + 16, darker(frame, 0.2f)),
       x0 - 20, y1, x1 + 20, y1 + 18);
  // Curtains gathered at both sides, with folds.
  for (int side = 0; side < 2; ++side) {
    float cx0 = side ? x1 - (x1 - x0) * 0.18f : x0 - 26, cx1 = side ? x1 + 26 : x0 + (x1 - x0) * 0.18f;
    // A sine across x alone gives upright folds, one about every 14 units.
    Paint folds = [=](float x, float) {
      float k = 0.5f + 0.5f * std::sin((x - cx0) * 0.45f);
      return mix(darker(curtain, 0.25f), lighter(curtain, 0.1f), k);
    };
    fill(img, roundRect(cx0, y0 - 24, cx1, y1 + 30, 6), folds, cx0, y0 - 24, cx1, y1 + 30);
  }
  // The rod comes last so that it covers the top 2 units of the curtains.
  fill(img, roundRect(x0 - 40, y0 - 34, x1 + 40, y0 - 22, 6), solid(darker(frame, 0.4f)), x0 - 42, y0 - 36, x1 + 42, y0 - 20);
}

void floorBoards(Image& img, Rng& rng, float y0, Color base) {
  const float w = img.width(), h = img.height();
  verticalGradient(img, y0, h, darker(base, 0.2f), base);
  float cx = w / 2.f;
  // Boards converge towards a point above the picture.
  for (int i = -14; i <= 14; ++i) {
    // Seams are 50 units apart at y0 and 90 at the bottom. Spacing is 50 + 40t, which reaches zero
    // at t = -1.25, so the seams aim at a point 1.25 floor heights above y0.
    float xb = cx + i * 90.f, xt = cx + i * 50.f;
    Shape seam = [=](float x, float y) {
      float t = (y - y0) / (h - y0);
      return std::abs(x - (xt + (xb - xt) * t)) - 0.8f;
    };
    fill(img, seam, solid(withAlpha(darker(base, 0.5f), 0.5f)), std::min(xt, xb) - 2, y0, std::max(xt, xb) + 2, h);
    // A negative odd i gives -1 for i % 2, which still counts as true, so the two tints alternate
    // across the centre as well.
    Color plank = withAlpha(i % 2 ? lighter(base, 0.06f) : darker(base, 0.05f), 0.5f);
    float xb2 = xb + 90, xt2 = xt + 50;
    fill(img, polygon({{xt + 1, y0}, {xt2 - 1, y0}, {xb2 - 1, h}, {xb + 1, h}}), solid(plank),
         std::min(xt, xb), y0, std::max(xt2, xb2), h);
  }
  for (int k = 0; k < 6; ++k) {
    float y = y0 + (h - y0) * rng.uniform(0.1f, 0.95f);
    fill(img, roundRect(0, y, w, y + 1.2f, 0), solid(withAlpha(darker(base, 0.4f), 0.15f)), 0, y - 1, w, y + 2);
  }
  fill(img, roundRect(-10, y0 - 2, w + 10, y0 + 14, 0), linear(0, y0, {0, 0, 0, 0.45f}, 0, y0 + 14, {0, 0, 0, 0}), 0, y0 - 2, w, y0 + 14);
}

void floorTiles(Image& img, float y0, Color a, Color b) {
  const float w = img.width(), bottom = img.height();
  float cx = w / 2.f, h = bottom - y0;
  Paint checker = [=](float x, float y) {
    float t = (y - y0) / h;                      // 0 at the horizon line, 1 at the bottom
    float depth = 1.f / (0.35f + 0.65f * t);      // farther rows are thinner
    // Columns widen from 60 units at the horizon to 120 at the bottom. v falls from about 6.3 to
    // 2.2, so row 5 spans t from 0.14 down to 0.03 while row 3 takes 0.31 to 0.59.
    float u = (x - cx) / (60 + 60 * t) , v = depth * 2.2f;
    // floor rather than a plain cast: truncation would put u = -0.5 and u = 0.5 in the same column
    // and double the width of the centre tile.
    bool odd = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
    Color c = odd ? a : b;
    return darker(c, 0.25f * (1 - t));
  };
  fill(img, roundRect(-10, y0, w + 10, bottom + 10, 0), checker, 0, y0, w, bottom);
  fill(img, roundRect(-10, y0 - 2, w + 10, y0 + 14, 0), linear(0, y0, {0, 0, 0, 0.45f}, 0, y0 + 14, {0, 0, 0, 0}), 0, y0 - 2, w, y0 + 14);
}

void wallpaper(Image& img, Rng& rng, float y1, Color base, Color pattern, int kind) {
  const float w = img.width();
  verticalGradient(img, 0, y1, lighter(base, 0.05f), darker(base, 0.12f));
  if (kind == 0) {  // stripes
    for (float x = 0; x < w; x += 48)
      fill(img, roundRect(x, -5, x + 16, y1, 0), solid(pattern), x, 0, x + 16, y1);
  } else if (kind == 1) {  // diamonds of small dots
    // Rows start at 20, so y / 40 truncates to 0, 1, 2 and so on; odd rows shift by 30, half the
    // spacing.
    for (float y = 20; y < y1; y += 40)
      for (float x = (static_cast<int>(y / 40) % 2) * 30.f; x < w; x += 60)
        fill(img, polygon({{x, y - 7}, {x + 7, y}, {x, y + 7}, {x - 7, y}}), solid(pattern), x - 8, y - 8, x + 8, y + 8);
  } else if (kind == 2) {  // bricks
    // Odd rows start 40 units left of the picture, half a brick, so the joints are staggered.
    for (float y = 0, row = 0; y < y1; y += 30, ++row)
      for (float x = (static_cast<int>(row) % 2) * -40.f; x < w; x += 80) {
        Color c = mix(base, pattern, rng.uniform(0.f, 0.6f));
        fill(img, roundRect(x + 2, y + 2, x + 78, y + 28, 3), solid(c), x, y, x + 80, std::min(y + 30, y1));
      }
  } else {  // wooden boards
    for (float x = 0; x < w; x += 64) woodPanel(img, rng, x, 0, x + 63, y1, mix(base, pattern, rng.uniform(0, 0.5f)), true);
  }
  // Skirting board.
  fill(img, roundRect(-5, y1 - 18, w + 5, y1, 0), linear(0, y1 - 18, lighter(pattern, 0.1f), 0, y1, darker(pattern, 0.4f)), 0, y1 - 18, w, y1);
}

// d is 0 at the centre and 1 in a corner. Up to 0.55 the factor stays 1, then it falls evenly to 1
// - strength: with strength 0.4, d = 0.775 gives 0.8.
float vignetteAt(int w, int h, float x, float y, float strength) {
  const float cx = w / 2.f, cy = h / 2.f, d = std::hypot(x - cx, y - cy) / std::hypot(cx, cy);
  return 1 - strength * std::clamp((d - 0.55f) / 0.45f, 0.f, 1.f);
}

void vignette(Image& img, float strength) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const float k = vignetteAt(img.w, img.h, x, y, strength);
      Px& p = img.at(x, y);
      p.r *= k, p.g *= k, p.b *= k;
    }
}

void glow(Image& img, float cx, float cy, float r, Color c) {
  // The paint reaches zero alpha exactly at radius r, so the circle's edge leaves no rim.
  fill(img, circle(cx, cy, r), radial(cx, cy, r, c, withAlpha(c, 0)), cx - r, cy - r, cx + r, cy + r);
}

namespace {
// Mixes the position and seed in unsigned arithmetic, where overflow wraps by definition, and
// scales the low 16 bits to 0..1. The same input gives the same value, so no state is needed.
float hashNoise(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}
// Blends the hashes of the four surrounding grid corners. The 3 - 2f easing flattens the slope at
// cell borders, which would otherwise show as creases.
float smoothNoise(float x, float y, std::uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
  const float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed), c = hashNoise(ix, iy + 1, seed),
              d = hashNoise(ix + 1, iy + 1, seed);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
}  // namespace

void texture(Image& img, float x0, float y0, float x1, float y1, float strength, float cell, std::uint32_t seed) {
  const float s = img.scale;
  for (int y = std::max(0, static_cast<int>(y0 * s)); y < std::min(img.h, static_cast<int>(std::ceil(y1 * s))); ++y)
    for (int x = std::max(0, static_cast<int>(x0 * s)); x < std::min(img.w, static_cast<int>(std::ceil(x1 * s))); ++x) {
      const float u = x / s, v = y / s;  // the grain's cells in units, its finest speckle a pixel
      // The weights sum to 1, so n stays in 0..1. Offset seeds keep the three layers from
      // repeating one another.
      const float n = 0.55f * smoothNoise(u / cell, v / cell, seed) + 0.3f * smoothNoise(u * 2.3f / cell, v * 2.3f / cell, seed + 7) +
                      0.15f * hashNoise(x, y, seed + 13);
      const float k = 1 + strength * (2 * n - 1);
      Px& p = img.at(x, y);
      // Colour may not exceed alpha in these pixels, so brightening is capped there.
      p.r = std::min(p.a, p.r * k), p.g = std::min(p.a, p.g * k), p.b = std::min(p.a, p.b * k);
    }
}

void lightPatch(Image& img, std::vector<std::pair<float, float>> points, Color c, float softness) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  // The bounds are taken before points is moved into the polygon, after which its contents can't
  // be relied on.
  for (auto [x, y] : points) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  fillSoft(img, polygon(std::move(points)), c, softness, x0, y0, x1, y1);
}

void shadowRamp(Image& img, float x0, float y0, float x1, float y1, float dx, float dy, float from, float to) {
  const float len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
  // span is the box's extent along the direction, and the start corner is the one farthest back,
  // so t runs from 0 to 1 over the box. For 100 x 50 and direction (3, 4) span is 60 + 40 = 100.
  // The direction must not be (0, 0).
  const float span = std::abs(ux) * (x1 - x0) + std::abs(uy) * (y1 - y0);
  const float sx = ux >= 0 ? x0 : x1, sy = uy >= 0 ? y0 : y1;
  Paint ramp = [=](float x, float y) {
    const float t = std::clamp(((x - sx) * ux + (y - sy) * uy) / span, 0.f, 1.f);
    return Color{0.05f, 0.03f, 0.02f, from + (to - from) * t};
  };
  fill(img, roundRect(x0, y0, x1, y1, 0), ramp, x0, y0, x1, y1);
}

void table(Image& img, Rng& rng, float x0, float x1, float topBack, float topFront, float floor, Color wood) {
  // The back edge is shorter at both ends by 0.8 of the top's drawn depth: 40 units deep gives 32.
  const float inset = (topFront - topBack) * 0.8f;
  for (float lx : {x0 + 14, x1 - 30}) {
    fill(img, roundRect(lx, topFront + 10, lx + 16, floor, 2), linear(lx, 0, wood, lx + 16, 0, darker(wood, 0.35f)), lx, topFront, lx + 16, floor);
    fillSoft(img, ellipse(lx + 8, floor, 16, 4), {0, 0, 0, 0.35f}, 4, lx - 10, floor - 6, lx + 26, floor + 6);
  }
  fill(img, polygon({{x0 + inset, topBack}, {x1 - inset, topBack}, {x1, topFront}, {x0, topFront}}),
       linear(0, topBack, darker(wood, 0.05f), 0, topFront, lighter(wood, 0.12f)), x0, topBack, x1, topFront);
  // The grain multiplies colours already there, so it has to follow the fill of the top.
  texture(img, x0, topBack, x1, topFront, 0.06f, 18, rng.range(1, 1 << 20));
  fill(img, roundRect(x0, topFront, x1, topFront + 12, 2), linear(0, topFront, darker(wood, 0.15f), 0, topFront + 12, darker(wood, 0.45f)),
       x0, topFront, x1, topFront + 12);
}

}  // namespace assetgen
