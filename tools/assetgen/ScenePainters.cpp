// The ten scene rooms' backdrops: each paints its room (back wall or sky,
// a floor in perspective, furniture, a window or a lamp and the light they
// cast) and says where things can be in it.
#include <array>
#include <cmath>
#include <functional>
#include <tuple>

#include "Backdrop.h"
#include "Painters.h"

namespace assetgen {

namespace {
// Takes the front scale before the back scale, the reverse of top(), floorArea() and waterArea(),
// which swap the two when they call it. What it doesn't set (accepts, maxSize, hooks, water) keeps
// Surface's own defaults until a caller changes it.
Surface surface(Surface::Kind kind, std::string name, float x0, float x1, float y0, float y1, float scale, float backScale) {
  Surface s;
  s.kind = kind, s.name = std::move(name), s.x0 = x0, s.x1 = x1, s.y0 = y0, s.y1 = y1, s.scale = scale, s.backScale = backScale;
  return s;
}
}  // namespace

Surface line(std::string name, float x0, float x1, float y, float scale) {
  return surface(Surface::Kind::Line, std::move(name), x0, x1, y, y, scale, scale);
}
Surface perch(std::string name, float x0, float x1, float y, float scale) {
  Surface s = surface(Surface::Kind::Line, std::move(name), x0, x1, y, y, scale, scale);
  s.accepts = kPerch;
  return s;
}
Surface top(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale) {
  Surface s = surface(Surface::Kind::Floor, std::move(name), x0, x1, y0, y1, frontScale, backScale);
  s.maxSize = kLarge;
  return s;
}
Surface floorArea(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale) {
  Surface s = surface(Surface::Kind::Floor, std::move(name), x0, x1, y0, y1, frontScale, backScale);
  s.accepts = kGround;
  s.maxSize = kHuge;
  return s;
}
Surface hooks(std::string name, std::vector<float> xs, float y, float scale) {
  Surface s = surface(Surface::Kind::Hooks, std::move(name), xs.front(), xs.back(), y, y, scale, scale);
  s.spots = std::move(xs);
  s.accepts = kHang;
  s.maxSize = kLarge;
  return s;
}
Surface pots(std::string name, std::vector<float> xs, float y, float scale) {
  Surface s = surface(Surface::Kind::Pots, std::move(name), xs.front(), xs.back(), y, y, scale, scale);
  s.spots = std::move(xs);
  s.accepts = kGrow;
  return s;
}
Surface wallArea(std::string name, float x0, float x1, float y0, float y1, float scale) {
  Surface s = surface(Surface::Kind::Wall, std::move(name), x0, x1, y0, y1, scale, scale);
  s.accepts = kWall;
  return s;
}
Surface air(std::string name, float x0, float x1, float y0, float y1, float scale) {
  Surface s = surface(Surface::Kind::Air, std::move(name), x0, x1, y0, y1, scale, scale);
  s.accepts = kFly;
  return s;
}
Surface waterArea(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale, Color water) {
  Surface s = surface(Surface::Kind::Water, std::move(name), x0, x1, y0, y1, frontScale, backScale);
  s.accepts = kSwim;
  s.maxSize = kHuge;
  s.water = water;
  return s;
}

namespace {

// Much of the furniture below stands at plain numbers chosen for one picture size, so a new scene
// size would stretch the walls and floors drawn to kW and kH but not move the furniture.
constexpr int kW = kSceneW, kH = kSceneH;
using K = Surface::Kind;
using D = DecorDef::Kind;

// Gives n places with both ends included: spaced(370, 520, 4) yields 370, 420, 470 and 520. The
// max() avoids a division by zero for n = 1, which gives x0 alone; n = 0 gives an empty list,
// which hooks() and pegRail() can't take.
std::vector<float> spaced(float x0, float x1, int n) {
  std::vector<float> xs;
  for (int i = 0; i < n; ++i) xs.push_back(x0 + (x1 - x0) * i / std::max(1, n - 1));
  return xs;
}

// ---- furniture and scenery -----------------------------------------------------

void cabinetFront(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color body) {
  // The body goes down first, then its grain, then the doors, so that panels and handles stay
  // crisp on top.
  fill(img, roundRect(x0, y0, x1, y1, 3), linear(0, y0, body, 0, y1, darker(body, 0.25f)), x0, y0, x1, y1);
  texture(img, x0, y0, x1, y1, 0.05f, 14, rng.range(1, 1 << 20));
  // One door for each full 120 of width, and at least one. The bedroom's dresser, 268 wide, gets
  // two doors of 134; its nightstand, 116 wide, rounds down to zero and is raised to one.
  const int doors = std::max(1, static_cast<int>((x1 - x0) / 120));
  const float dw = (x1 - x0) / doors;
  for (int i = 0; i < doors; ++i) {
    const float dx0 = x0 + i * dw + 8, dx1 = x0 + (i + 1) * dw - 8;
    stroke(img, roundRect(dx0, y0 + 12, dx1, y1 - 10, 4), 2.5f, darker(body, 0.3f), dx0, y0 + 12, dx1, y1 - 10);
    fill(img, roundRect(dx0 + 6, y0 + 18, dx1 - 6, y1 - 16, 3), solid(withAlpha(lighter(body, 0.2f), 0.22f)), dx0, y0, dx1, y1);
    // Even doors have the handle at their right edge and odd doors at their left, so doors 0 and 1
    // open as a pair from the middle.
    const float hx = i % 2 ? dx0 + 14 : dx1 - 14;
    fill(img, roundRect(hx - 3, y0 + 30, hx + 3, y0 + 58, 3), linear(hx - 3, 0, rgb(240, 230, 200), hx + 3, 0, rgb(150, 130, 90)),
         hx - 4, y0 + 28, hx + 4, y0 + 60);
  }
  // Darkens the last 14 rows, where the front meets the ground.
  shadowRamp(img, x0, y1 - 14, x1, y1, 0, 1, 0, 0.35f);
}

// A counter seen from a little above: its top from `back` to `front`, the cabinets under it to `floor`.
void counter(Image& img, Rng& rng, float x0, float x1, float back, float front, float floor, Color top, Color body) {
  // Painted from the ground up: shadow, cabinets, top, then the front edge. The cabinets begin at
  // front + 12 and the edge reaches front + 13, so the one-row overlap hides the joint.
  fillSoft(img, roundRect(x0 + 4, floor - 6, x1 + 4, floor + 8, 3), {0, 0, 0, 0.4f}, 8, x0, floor - 10, x1 + 12, floor + 16);
  cabinetFront(img, rng, x0, front + 12, x1, floor, body);
  fill(img, polygon({{x0 + 8, back}, {x1 - 8, back}, {x1, front}, {x0, front}}), linear(0, back, darker(top, 0.08f), 0, front, lighter(top, 0.1f)),
       x0, back, x1, front);
  // The seed comes from rng, so adding or dropping a counter shifts the draws of whatever is
  // painted after it.
  texture(img, x0, back, x1, front, 0.08f, 10, rng.range(1, 1 << 20));
  fill(img, roundRect(x0 - 4, front, x1 + 4, front + 13, 2), linear(0, front, top, 0, front + 13, darker(top, 0.4f)), x0 - 4, front, x1 + 4,
       front + 13);
}

// Adds one height to `tops` for each row, from the top down, without clearing it first. The
// library counts on this: it passes the same vector for two bookcases.
void bookcase(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color wood, int rows, std::vector<float>& tops) {
  fillSoft(img, roundRect(x0 + 8, y0 + 8, x1 + 8, y1 + 8, 4), {0, 0, 0, 0.4f}, 12, x0, y0, x1 + 20, y1 + 20);
  woodPanel(img, rng, x0, y0, x1, y1, wood, true);
  fill(img, roundRect(x0 + 12, y0 + 12, x1 - 12, y1 - 12, 2), solid(darker(wood, 0.6f)), x0, y0, x1, y1);
  // The frame takes 12 at the top and at the bottom. For the library's case, from 92 to 452 with 5
  // rows, a row is (360 - 24) / 5 = 67.2 high.
  const float rh = (y1 - y0 - 24) / rows;
  for (int r = 0; r < rows; ++r) {
    const float base = y0 + 12 + (r + 1) * rh;
    // The shade under the board above falls on the case's dark back, so it must come before the
    // books.
    shadowRamp(img, x0 + 12, base - rh + 2, x1 - 12, base - rh + 30, 0, 1, 0.45f, 0);
    float x = x0 + 14;
    // Stops 30 short of the right side. A book is at most 20 wide, so the last one ends before x1
    // - 10; a gap may step past the limit, which just ends the row.
    while (x < x1 - 30) {
      const float bw = rng.uniform(9, 20), bh = rh * rng.uniform(0.5f, 0.82f);
      // The book's width and height are drawn before this test, so a gap uses them up too. Moving
      // the test above them would change the rest of the random sequence, and with it the picture.
      if (rng.chance(0.3f)) {  // a gap where things stand
        x += rng.uniform(40, 90);
        continue;
      }
      // Old leather spines, muted, so that none is taken for a bright book to find.
      const Color c = mix(rgb(rng.range(70, 150), rng.range(40, 100), rng.range(30, 80)), wood, 0.45f);
      // Only the upper corners shift, so a leaning book still stands on its foot.
      const float lean = rng.chance(0.12f) ? rng.uniform(-5, 5) : 0;
      fill(img, polygon({{x + lean, base - bh}, {x + bw + lean, base - bh}, {x + bw, base - 6}, {x, base - 6}}),
           linear(x, 0, lighter(c, 0.15f), x + bw, 0, darker(c, 0.35f)), x - 6, base - bh, x + bw + 6, base);
      // A pale band near the top of the spine. It doesn't follow the lean, which is at most 5
      // either way.
      fill(img, roundRect(x + 1, base - bh + 8, x + bw - 1, base - bh + 11, 0), solid(withAlpha(rgb(230, 200, 120), 0.6f)), x, base - bh, x + bw,
           base);
      // The 1 leaves a thin dark line between neighbours.
      x += bw + 1;
    }
    // The board comes after the books to cover their feet: they end at base - 6 and it starts at
    // base - 8.
    woodPanel(img, rng, x0 + 8, base - 8, x1 - 8, base + 4, lighter(wood, 0.1f));
    // The board's upper edge, where things stand. In the library the first row has its base at 92
    // + 12 + 67.2 = 171.2, so 163.2 is recorded.
    tops.push_back(base - 8);
  }
}

// The sky runs 4 rows past the horizon so that the ground or sea painted next leaves no gap.
// Clouds come last and may therefore pass in front of the sun.
void sunAndSky(Image& img, Rng& rng, float horizon, Color top, Color bottom, float sunX, float sunY) {
  verticalGradient(img, 0, horizon + 4, top, bottom);
  glow(img, sunX, sunY, 200, {1, 0.95f, 0.75f, 0.5f});
  fill(img, circle(sunX, sunY, 34), radial(sunX - 10, sunY - 10, 44, rgb(255, 252, 225), rgb(255, 220, 120)), sunX - 36, sunY - 36, sunX + 36,
       sunY + 36);
  clouds(img, rng, 5, horizon * 0.35f, horizon * 0.75f, 0.85f);
}

// Tufts of grass over the ground from y0 to y1, none where `bare` says (a path).
void grassTufts(Image& img, Rng& rng, float y0, float y1, int count, Color c, const std::function<bool(float, float)>& bare = {}) {
  for (int i = 0; i < count; ++i) {
    const float x = rng.uniform(0, kW), y = rng.uniform(y0, y1), depth = (y - y0) / (y1 - y0), h = (6 + 12 * depth) * rng.uniform(0.7f, 1.2f);
    if (bare && bare(x, y)) continue;
    for (int k = -2; k <= 2; ++k)
      fill(img, capsule(x, y, x + k * 2.5f + rng.uniform(-2, 2), y - h, 0.6f + depth), solid(withAlpha(mix(c, rgb(40, 80, 30), rng.uniform(0, 0.5f)), 0.8f)),
           x - 12, y - h - 2, x + 12, y + 2);
  }
}

void bush(Image& img, Rng& rng, float cx, float cy, float r, Color c) {
  // Nine overlapping balls, spread more sideways than up and down, each lit from its upper left
  // whatever the room's own light direction.
  for (int i = 0; i < 9; ++i) {
    const float bx = cx + rng.uniform(-r, r), by = cy + rng.uniform(-r * 0.4f, r * 0.2f), br = r * rng.uniform(0.45f, 0.7f);
    fill(img, circle(bx, by, br), radial(bx - br * 0.3f, by - br * 0.4f, br * 1.3f, lighter(c, 0.25f), darker(c, 0.3f)), bx - br, by - br, bx + br,
         by + br);
  }
}

void tree(Image& img, Rng& rng, float x, float groundY, float height, Color leaves) {
  fill(img, polygon({{x - height * 0.08f, groundY}, {x + height * 0.08f, groundY}, {x + height * 0.045f, groundY - height * 0.55f},
                     {x - height * 0.045f, groundY - height * 0.55f}}),
       linear(x - 22, 0, rgb(120, 80, 50), x + 22, 0, rgb(70, 45, 30)), x - height * 0.1f, groundY - height, x + height * 0.1f, groundY);
  for (int i = 0; i < 10; ++i) {
    const float cx = x + rng.uniform(-height * 0.3f, height * 0.3f), cy = groundY - height * rng.uniform(0.55f, 0.9f), r = height * rng.uniform(0.16f, 0.24f);
    fill(img, circle(cx, cy, r), radial(cx - r * 0.4f, cy - r * 0.5f, r * 1.4f, lighter(leaves, 0.3f), darker(leaves, 0.35f)), cx - r, cy - r, cx + r,
         cy + r);
  }
}

void awning(Image& img, float x0, float x1, float y, Color a, Color b) {
  // The width must be at least 30, or there is no stripe at all. The stall awnings are 440 wide:
  // 14 stripes, each widened to about 31.4 so that they fill the width exactly.
  const int stripes = static_cast<int>((x1 - x0) / 30);
  const float sw = (x1 - x0) / stripes;
  for (int i = 0; i < stripes; ++i) {
    const float sx = x0 + i * sw;
    const Color c = i % 2 ? a : b;
    // Each stripe is narrower at the top, which makes the cloth seem to slope towards us. The
    // extra 0.5 on the right closes the seam with the next stripe.
    fill(img, polygon({{sx + sw * 0.2f, y - 46}, {sx + sw * 0.8f + 0.5f, y - 46}, {sx + sw + 0.5f, y}, {sx, y}}),
         linear(0, y - 46, lighter(c, 0.1f), 0, y, darker(c, 0.15f)), sx, y - 48, sx + sw + 1, y + 1);
    // The scallop's box starts at y - 2 and so takes in just the lower half of the circle.
    fill(img, circle(sx + sw / 2, y, sw / 2), solid(darker(c, 0.1f)), sx, y - 2, sx + sw, y + sw / 2 + 1);
  }
  // The shade begins at the scallops' lowest point and falls on what is already painted behind.
  shadowRamp(img, x0, y + sw / 2, x1, y + sw / 2 + 40, 0, 1, 0.35f, 0);
}

void crate(Image& img, Rng& rng, float x0, float y0, float x1, float y1) {
  fillSoft(img, roundRect(x0 + 6, y1 - 4, x1 + 8, y1 + 10, 3), {0, 0, 0, 0.35f}, 8, x0, y1 - 6, x1 + 12, y1 + 16);
  // Three planks with gaps of 2 between them. Stopping at y1 - 4 rather than y1 keeps rounding in
  // the repeated addition from starting a fourth: a crate from 350 to 450 has planks at 350, about
  // 383.3 and about 416.7, and the next step, near 450, is past 446.
  for (float y = y0; y < y1 - 4; y += (y1 - y0) / 3) woodPanel(img, rng, x0, y, x1, y + (y1 - y0) / 3 - 2, rgb(190, 140, 85));
  // The corner posts come after the planks to cover their ends.
  for (float x : {x0, x1 - 10}) fill(img, roundRect(x, y0, x + 10, y1, 1), solid(rgb(140, 95, 55)), x, y0, x + 10, y1);
}

// A wall of plaster with grain, darkening a little towards the floor line.
void plaster(Image& img, float y1, Color top, Color bottom, std::uint32_t seed) {
  // The seed is given by the room and not drawn from rng, so the grain of the wall stays the same
  // whatever the random state.
  verticalGradient(img, 0, y1, top, bottom);
  texture(img, 0, 0, kW, y1, 0.045f, 26, seed);
}

// A row of pegs on a board: where things hang.
void pegRail(Image& img, Rng& rng, const std::vector<float>& xs, float y, Color wood) {
  // The board reaches 30 past the outer pegs, so the list must hold at least one. It only paints:
  // the room passes the same list and height to hooks(), and the two have to agree or things would
  // hang beside the pegs.
  woodPanel(img, rng, xs.front() - 30, y - 14, xs.back() + 30, y - 2, wood);
  shadowRamp(img, xs.front() - 30, y - 2, xs.back() + 30, y + 8, 0, 1, 0.3f, 0);
  for (float x : xs) {
    // The peg's shadow, shifted one right and two down, goes under the peg.
    fill(img, circle(x + 1, y + 2, 4), solid({0, 0, 0, 0.35f}), x - 6, y - 4, x + 7, y + 8);
    fill(img, circle(x, y, 4), radial(x - 1.5f, y - 1.5f, 5, rgb(230, 210, 170), rgb(120, 90, 50)), x - 5, y - 5, x + 5, y + 5);
  }
}

// Window light falling down and across: a soft beam from the opening's
// lower edge (x0..x1 at y) towards (dx, dy), `length` long.
void beam(Image& img, float x0, float x1, float y, float dx, float dy, float length, Color c) {
  // The direction is not normalised; both parts are simply multiplied by length. With (0.55, 1)
  // and 240 the far edge lies 132 to the right and 240 below the near one.
  lightPatch(img, {{x0, y}, {x1, y}, {x1 + dx * length, y + dy * length}, {x0 + dx * length, y + dy * length}}, c, 28);
}

// Storage jars along the back of a shelf (painted, not things to find).
void jars(Image& img, Rng& rng, float x0, float x1, float y, float height) {
  // There is no step in the loop's head because each jar moves x on by its own width and a random
  // gap. A jar can begin just before x1 - 20 and be 26 wide, so it may pass x1 by 6; callers need
  // to leave that much shelf.
  for (float x = x0; x < x1 - 20;) {
    const float w = rng.uniform(16, 26), h = height * rng.uniform(0.6f, 1.f);
    const Color c = mix(rgb(rng.range(150, 240), rng.range(140, 220), rng.range(120, 200)), rgb(220, 230, 235), 0.4f);
    fill(img, roundRect(x, y - h, x + w, y, 4), linear(x, 0, lighter(c, 0.25f), x + w, 0, darker(c, 0.3f)), x, y - h, x + w, y);
    fill(img, roundRect(x - 1, y - h - 4, x + w + 1, y - h + 3, 2), solid(darker(c, 0.4f)), x - 2, y - h - 5, x + w + 2, y - h + 4);
    fill(img, roundRect(x + 3, y - h + 8, x + 6, y - 6, 1), solid({1, 1, 1, 0.35f}), x, y - h, x + w, y);
    x += w + rng.uniform(30, 90);
  }
}

// A cooker set into a counter: the oven door below the top, the rings on it.
void cooker(Image& img, float x0, float x1, float back, float front, float floor) {
  // Must follow counter() with the same back, front and floor, since it paints over the cabinets,
  // and begins at front + 12 just as they do.
  fill(img, roundRect(x0, front + 12, x1, floor - 2, 4), linear(0, front, rgb(210, 212, 214), 0, floor, rgb(150, 152, 156)), x0, front, x1, floor);
  fill(img, roundRect(x0 + 14, front + 36, x1 - 14, floor - 14, 6), linear(0, front + 36, rgb(40, 36, 34), 0, floor, rgb(20, 18, 18)), x0, front, x1, floor);
  fill(img, roundRect(x0 + 20, front + 40, x1 - 20, front + 54, 4), solid({1, 1, 1, 0.12f}), x0, front, x1, floor);
  fill(img, roundRect(x0 + 20, front + 20, x1 - 20, front + 26, 3), solid(rgb(230, 230, 230)), x0, front, x1, floor);
  // Four knobs evenly spread between insets of 22: on the kitchen's cooker, from 540 to 700, they
  // run from 562 to 678.
  for (float k = 0; k < 4; ++k) fill(img, circle(x0 + 22 + k * (x1 - x0 - 44) / 3, front + 16, 4), solid(rgb(60, 60, 64)), x0, front, x1, floor);
  for (int k = 0; k < 2; ++k) {
    // The rings sit at 30% and 70% of the width, here 588 and 652, halfway between the back and
    // front edges. They are flat ellipses because the top is seen at a low angle.
    const float cx = x0 + (x1 - x0) * (0.3f + 0.4f * k), cy = (back + front) / 2;
    stroke(img, ellipse(cx, cy, 26, 5), 2.5f, rgb(50, 48, 48), cx - 30, cy - 8, cx + 30, cy + 8);
  }
}

// A rail along the front of a shelf, a little above its plank, on posts: in
// the front layer, across the foot of what stands there.
void frontRail(Image& front, float x0, float x1, float y, Color metal) {
  const float ry = y - 11;
  const int posts = std::max(2, static_cast<int>(std::lround((x1 - x0) / 70)) + 1);
  for (float x : spaced(x0 + 4, x1 - 4, posts))
    fill(front, roundRect(x - 1.6f, ry, x + 1.6f, y + 2, 1), linear(x - 2, 0, lighter(metal, 0.35f), x + 2, 0, darker(metal, 0.35f)), x - 3, ry - 1,
         x + 3, y + 3);
  fill(front, capsule(x0, ry, x1, ry, 1.7f), linear(0, ry - 2, lighter(metal, 0.45f), 0, ry + 2, darker(metal, 0.3f)), x0 - 3, ry - 3, x1 + 3, ry + 3);
}

// Panelling on the lower wall: a rail at y0, framed panels down to y1.
void wainscot(Image& img, Rng& rng, float x0, float x1, float y0, float y1, Color wood) {
  fill(img, roundRect(x0, y0, x1, y1, 0), linear(0, y0, wood, 0, y1, darker(wood, 0.18f)), x0, y0, x1, y1);
  texture(img, x0, y0, x1, y1, 0.05f, 8, rng.range(1, 1 << 20));
  const int panels = std::max(1, static_cast<int>((x1 - x0) / 100));
  const float pw = (x1 - x0) / panels;
  for (int i = 0; i < panels; ++i) {
    const float px0 = x0 + i * pw + 10, px1 = x0 + (i + 1) * pw - 10;
    stroke(img, roundRect(px0, y0 + 16, px1, y1 - 12, 2), 3, darker(wood, 0.35f), px0 - 3, y0 + 12, px1 + 3, y1 - 8);
    fill(img, roundRect(px0 + 2, y0 + 18, px1 - 2, y0 + 20, 0), solid(withAlpha(lighter(wood, 0.4f), 0.5f)), px0, y0 + 16, px1, y0 + 22);
  }
  woodPanel(img, rng, x0 - 2, y0 - 6, x1 + 2, y0 + 5, lighter(wood, 0.12f));
  shadowRamp(img, x0, y0 + 5, x1, y0 + 16, 0, 1, 0.3f, 0);
}

// A hanging lamp: its cord from the top of the picture, the shade, and the
// pool of light it throws.
void pendantLamp(Image& img, float x, float y, float w, Color shade) {
  fill(img, roundRect(x - 1.2f, 0, x + 1.2f, y, 0), solid(rgb(40, 36, 32)), x - 2, 0, x + 2, y);
  glow(img, x, y + 26, w * 2.6f, {1, 0.9f, 0.65f, 0.22f});
  fill(img, ellipse(x, y + 20, w * 0.45f, 5), solid(rgb(255, 246, 210)), x - w, y + 12, x + w, y + 28);
  fill(img, polygon({{x - w * 0.2f, y}, {x + w * 0.2f, y}, {x + w * 0.5f, y + 20}, {x - w * 0.5f, y + 20}}),
       linear(x - w * 0.5f, 0, lighter(shade, 0.25f), x + w * 0.5f, 0, darker(shade, 0.35f)), x - w, y - 1, x + w, y + 22);
}

// An oval rug on the floor, with a border and a medallion.
void rug(Image& img, float cx, float cy, float rx, float ry, Color field, Color border) {
  fillSoft(img, ellipse(cx + 4, cy + 4, rx + 4, ry + 3), {0, 0, 0, 0.25f}, 6, cx - rx - 12, cy - ry - 10, cx + rx + 14, cy + ry + 14);
  fill(img, ellipse(cx, cy, rx, ry), solid(field), cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1);
  stroke(img, ellipse(cx, cy, rx * 0.92f, ry * 0.84f), 5, border, cx - rx, cy - ry, cx + rx, cy + ry);
  stroke(img, ellipse(cx, cy, rx * 0.86f, ry * 0.74f), 1.5f, withAlpha(border, 0.7f), cx - rx, cy - ry, cx + rx, cy + ry);
  fill(img, ellipse(cx, cy, rx * 0.3f, ry * 0.36f), solid(withAlpha(border, 0.55f)), cx - rx, cy - ry, cx + rx, cy + ry);
  fill(img, ellipse(cx, cy, rx * 0.18f, ry * 0.2f), solid(withAlpha(darker(field, 0.3f), 0.8f)), cx - rx, cy - ry, cx + rx, cy + ry);
}

// An open box or crate standing on `floor`, its rim at `rim`: its back wall
// and the dark inside go into the picture, its front into the front layer,
// over the lower part of what stands in it; a toy box has its lid open behind.
void openBox(Image& img, Image& front, Rng& rng, float x0, float x1, float rim, float floor, Color wood, bool lid) {
  fillSoft(img, roundRect(x0 + 6, floor - 6, x1 + 10, floor + 8, 3), {0, 0, 0, 0.4f}, 8, x0, floor - 10, x1 + 16, floor + 14);
  if (lid) {  // open, leaning back from the far rim
    fill(img, polygon({{x0 + 4, rim - 14}, {x1 - 4, rim - 14}, {x1 + 4, rim - 62}, {x0 - 4, rim - 62}}),
         linear(0, rim - 62, darker(wood, 0.1f), 0, rim - 14, darker(wood, 0.45f)), x0 - 6, rim - 64, x1 + 6, rim - 12);
    stroke(img, polygon({{x0 + 10, rim - 20}, {x1 - 10, rim - 20}, {x1 - 4, rim - 56}, {x0 + 4, rim - 56}}), 2, withAlpha(lighter(wood, 0.2f), 0.6f),
           x0 - 6, rim - 64, x1 + 6, rim - 12);
  }
  woodPanel(img, rng, x0 + 8, rim - 16, x1 - 8, rim + 6, darker(wood, 0.3f));
  fill(img, roundRect(x0 + 8, rim - 16, x1 - 8, rim - 12, 1), solid(lighter(wood, 0.1f)), x0 + 6, rim - 18, x1 - 6, rim - 10);
  shadowRamp(img, x0 + 8, rim - 12, x1 - 8, rim + 6, 0, 1, 0.1f, 0.5f);
  for (float y = rim; y < floor - 1; y += (floor - rim) / 3) woodPanel(front, rng, x0, y, x1, std::min(floor, y + (floor - rim) / 3 - 1), wood);
  fill(front, roundRect(x0 - 2, rim - 2, x1 + 2, rim + 5, 2), linear(0, rim - 2, lighter(wood, 0.3f), 0, rim + 5, wood), x0 - 3, rim - 3, x1 + 3, rim + 6);
  for (float x : {x0 + 6, x1 - 14}) fill(front, roundRect(x, rim + 5, x + 8, floor - 2, 1), solid(darker(wood, 0.2f)), x, rim, x + 8, floor);
  shadowRamp(front, x0, rim + 5, x1, floor, 0, 1, 0, 0.25f);
}

// What stands in an open box: its base a little below the rim, behind the
// box's front, upright (a baguette stands in a basket, it does not lie).
Surface inBox(std::string name, float x0, float x1, float rim, float scale) {
  Surface s = top(std::move(name), x0 + 14, x1 - 14, rim + 5, rim + 12, scale, scale);
  s.accepts = kShelf | kGround;
  s.maxSize = kMedium;
  s.upright = true;
  return s;
}

// A barrel standing on `floor`, its top at `top`: staves, hoops and its shadow.
void barrel(Image& img, Rng& rng, float cx, float top, float floor, Color wood) {
  const float w = (floor - top) * 0.42f;
  fillSoft(img, ellipse(cx + 8, floor, w + 6, 7), {0, 0, 0, 0.4f}, 6, cx - w - 10, floor - 12, cx + w + 20, floor + 12);
  fill(img, roundRect(cx - w, top, cx + w, floor, w * 0.3f), linear(cx - w, 0, lighter(wood, 0.15f), cx + w, 0, darker(wood, 0.4f)), cx - w - 1, top - 1,
       cx + w + 1, floor + 1);
  texture(img, cx - w, top, cx + w, floor, 0.06f, 6, rng.range(1, 1 << 20));
  for (float x = cx - w + w / 3; x < cx + w - 2; x += w / 3)
    fill(img, roundRect(x - 0.7f, top + 2, x + 0.7f, floor - 2, 0), solid(withAlpha(darker(wood, 0.5f), 0.5f)), x - 2, top, x + 2, floor);
  for (float y : {top + (floor - top) * 0.2f, floor - (floor - top) * 0.2f})
    fill(img, roundRect(cx - w - 1, y - 3, cx + w + 1, y + 3, 2), linear(0, y - 3, rgb(120, 120, 116), 0, y + 3, rgb(60, 60, 58)), cx - w - 2, y - 4, cx + w + 2,
         y + 4);
}

// An open sack standing with its base at y, its neck rolled down, grain showing.
void sack(Image& img, float cx, float y, float w, float h, Color cloth) {
  fillSoft(img, ellipse(cx + 6, y, w * 0.9f, 5), {0, 0, 0, 0.35f}, 5, cx - w - 8, y - 10, cx + w + 16, y + 10);
  fill(img, polygon({{cx - w * 0.7f, y - h}, {cx + w * 0.7f, y - h}, {cx + w, y - h * 0.3f}, {cx + w * 0.85f, y}, {cx - w * 0.85f, y}, {cx - w, y - h * 0.3f}}),
       linear(cx - w, 0, lighter(cloth, 0.12f), cx + w, 0, darker(cloth, 0.35f)), cx - w - 1, y - h - 1, cx + w + 1, y + 1);
  texture(img, cx - w, y - h, cx + w, y, 0.08f, 3, static_cast<std::uint32_t>(cx));
  fill(img, ellipse(cx, y - h, w * 0.7f, 6), solid(rgb(226, 196, 120)), cx - w, y - h - 8, cx + w, y - h + 8);
  fill(img, capsule(cx - w * 0.72f, y - h + 4, cx + w * 0.72f, y - h + 4, 4), linear(0, y - h, lighter(cloth, 0.2f), 0, y - h + 8, darker(cloth, 0.2f)),
       cx - w - 6, y - h - 2, cx + w + 6, y - h + 10);
}

// Little flags on a string that sags between x0 and x1 at y.
void bunting(Image& img, float x0, float x1, float y, float sag, const std::vector<Color>& colours) {
  const auto at = [&](float x) { const float t = (x - x0) / (x1 - x0); return y + sag * 4 * t * (1 - t); };
  for (float x = x0; x < x1; x += 4) fill(img, capsule(x, at(x), x + 4, at(x + 4), 0.8f), solid(rgb(90, 80, 70)), x - 2, at(x) - 3, x + 6, at(x) + 3);
  int k = 0;
  for (float x = x0 + 10; x < x1 - 20; x += 30, ++k) {
    const float ya = at(x), yb = at(x + 20);
    const Color c = colours[k % colours.size()];
    fill(img, polygon({{x, ya}, {x + 20, yb}, {x + 10, (ya + yb) / 2 + 22}}), linear(x, ya, lighter(c, 0.15f), x + 10, ya + 22, darker(c, 0.2f)), x - 2,
         std::min(ya, yb) - 2, x + 22, std::max(ya, yb) + 24);
  }
}

// ---- the rooms ---------------------------------------------------------------------

Backdrop kitchen(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = -0.75f, b.lightY = -0.65f;
  b.ambient = rgb(255, 244, 226);
  plaster(img, 360, rgb(246, 234, 208), rgb(226, 206, 170), 11);
  // Tiles behind the counter.
  for (float y = 250; y < 356; y += 22)
    for (float x = 0; x < kW; x += 22)
      fill(img, roundRect(x + 1, y + 1, x + 21, y + 21, 3), solid(mix(rgb(238, 240, 232), rgb(200, 220, 214), ((int(x) / 22 + int(y) / 22) % 5 == 0) * 0.7f)),
           x, y, x + 22, y + 22);
  texture(img, 0, 250, kW, 356, 0.03f, 6, 12);
  windowView(img, rng, 70, 112, 300, 260, rgb(120, 180, 235), rgb(215, 236, 250), rgb(248, 246, 240), rgb(196, 88, 72));
  b.add(line("windowsill", 56, 314, 272));
  const std::vector<float> rail = spaced(370, 520, 4);
  pegRail(img, rng, rail, 150, rgb(150, 100, 60));
  b.add(hooks("utensil rail", rail, 150));
  shelf(img, rng, 336, 556, 256, rgb(150, 100, 60));
  b.add(line("middle shelf", 346, 546, 252));
  for (float y : {190.f, 292.f}) {
    shelf(img, rng, 580, 930, y, rgb(150, 100, 60));
    jars(img, rng, 600, 910, y - 6, 30);
    frontRail(b.front, 584, 926, y - 4, rgb(200, 200, 206));
    b.add(line(y < 200 ? "upper shelf" : "lower shelf", 592, 918, y - 4));
  }
  floorTiles(img, 476, rgb(236, 230, 218), rgb(160, 70, 60));
  texture(img, 0, 476, kW, kH, 0.04f, 12, 13);
  counter(img, rng, 20, 940, 350, 378, 476, rgb(214, 186, 140), rgb(120, 162, 150));
  cooker(img, 540, 700, 350, 378, 476);
  b.add(top("counter", 40, 920, 356, 376, 0.98f, 1.02f));
  // A table near us, on the left, with a checked cloth.
  for (float lx : {86.f, 350.f}) fill(img, roundRect(lx, 470, lx + 16, 600, 2), linear(lx, 0, rgb(140, 96, 60), lx + 16, 0, rgb(90, 60, 36)), lx, 470, lx + 16, 600);
  fill(img, polygon({{70, 440}, {380, 440}, {400, 472}, {50, 472}}), linear(0, 440, rgb(236, 232, 224), 0, 472, rgb(250, 248, 244)), 48, 438, 402, 474);
  for (float x = 70; x < 390; x += 24)
    fill(img, polygon({{x, 440}, {x + 12, 440}, {x + 12 + (x - 225) * 0.13f, 472}, {x + (x - 225) * 0.13f, 472}}), solid(rgb(200, 60, 56, 0.35f)), 40, 438, 410, 474);
  fill(img, polygon({{50, 472}, {400, 472}, {396, 500}, {54, 500}}), linear(0, 472, rgb(226, 220, 212), 0, 500, rgb(196, 188, 180)), 48, 470, 402, 502);
  fillSoft(img, roundRect(56, 498, 400, 508, 4), {0, 0, 0, 0.25f}, 6, 48, 494, 410, 512);
  b.add(top("table", 76, 376, 444, 468, 1.06f, 1.1f));
  b.add(floorArea("floor", 420, 930, 496, 527, 1.08f, 1.14f));
  b.add(wallArea("window glass", 90, 280, 126, 246)).accepts = 0;  // for a twinkle alone
  b.decor = {{{D::Flame, 0x1F56F, K::Line}, {D::Sparkle, 0, K::Wall}}};
  beam(img, 80, 290, 264, 0.55f, 1, 240, {1, 0.96f, 0.8f, 0.2f});
  beam(img, 300, 520, 476, 0.6f, 1, 90, {1, 0.96f, 0.8f, 0.18f});
  return b;
}

// A bed of dark soil in perspective, its top from `back` to `front`, edged
// with boards at the front.
void soilBed(Image& img, Rng& rng, float x0, float x1, float back, float front, float edge) {
  // The caller gives the height of the boards as `edge`, and the shadow falls at their foot, front
  // + edge, not at the soil's.
  fillSoft(img, roundRect(x0 + 4, front + edge - 4, x1 + 6, front + edge + 8, 3), {0, 0, 0, 0.3f}, 6, x0, front, x1 + 10, front + edge + 12);
  // The back is 10 shorter at each end, which gives the perspective.
  fill(img, polygon({{x0 + 10, back}, {x1 - 10, back}, {x1, front}, {x0, front}}), linear(0, back, rgb(98, 70, 46), 0, front, rgb(78, 54, 36)), x0,
       back, x1, front);
  texture(img, x0, back, x1, front, 0.22f, 3, rng.range(1, 1 << 20));
  woodPanel(img, rng, x0, front, x1, front + edge, rgb(140, 98, 60));
}

Backdrop garden(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = 0.6f, b.lightY = -0.8f;
  b.ambient = rgb(255, 250, 232);
  sunAndSky(img, rng, 300, rgb(86, 156, 228), rgb(196, 226, 246), 800, 140);
  hills(img, rng, 262, 22, rgb(150, 190, 150));
  hills(img, rng, 276, 16, rgb(126, 176, 118));
  for (int i = 0; i < 9; ++i) tree(img, rng, rng.uniform(260, 740), 276, rng.uniform(40, 70), rgb(96, 156, 90));
  // Picket fence, and a flower bed along it.
  for (float x = -10; x < kW; x += 34)
    fill(img, polygon({{x, 332}, {x + 24, 332}, {x + 24, 238}, {x + 12, 226}, {x, 238}}), linear(x, 0, rgb(250, 250, 245), x + 24, 0, rgb(200, 200, 195)),
         x, 222, x + 26, 334);
  for (float y : {252.f, 302.f}) fill(img, roundRect(-5, y, kW + 5, y + 10, 2), solid(rgb(214, 214, 204)), 0, y, kW, y + 10);
  shadowRamp(img, 0, 300, kW, 334, 0, 1, 0, 0.2f);
  b.add(perch("fence rail", 230, 720, 252, 0.8f));
  // The lawn in perspective with mowing stripes.
  verticalGradient(img, 322, kH, rgb(116, 182, 84), rgb(66, 138, 48));
  for (int s = -8; s <= 8; ++s) {
    const float xt = 480 + s * 70, xb = 480 + s * 190;
    if (s % 2 == 0) lightPatch(img, {{xt, 322}, {xt + 70, 322}, {xb + 190, 640}, {xb, 640}}, {1, 1, 0.9f, 0.07f}, 2);
  }
  texture(img, 0, 322, kW, kH, 0.08f, 7, 21);
  soilBed(img, rng, 180, 760, 326, 350, 10);
  for (float x = 200; x < 750; x += rng.uniform(60, 110)) bush(img, rng, x, 334, 16, rgb(70, 146, 60));
  b.add(top("flower bed", 190, 750, 332, 348, 0.82f, 0.86f)).accepts = kGrow;
  // The path, in gravel.
  fill(img, polygon({{440, 360}, {510, 360}, {660, 640}, {300, 640}}), linear(0, 360, rgb(216, 192, 150), 0, 640, rgb(186, 156, 118)), 300, 360, 660, 640);
  texture(img, 300, 360, 660, 640, 0.14f, 4, 22);
  for (int i = 0; i < 34; ++i) {
    const float t = rng.uniform(0, 1), y = 366 + t * 270, half = 35 + t * 140, x = 475 + rng.uniform(-half, half) * 0.8f + t * 30;
    fill(img, ellipse(x, y, 6 + t * 12, 3 + t * 5), solid(rgb(170, 150, 120, 0.8f)), x - 25, y - 12, x + 25, y + 12);
  }
  // The shed, with a window box.
  fill(img, roundRect(770, 196, 940, 340, 2), linear(0, 196, rgb(176, 96, 72), 0, 340, rgb(122, 62, 50)), 770, 196, 940, 340);
  for (float x = 776; x < 936; x += 14) fill(img, roundRect(x, 200, x + 2, 338, 0), solid({0, 0, 0, 0.12f}), x, 200, x + 2, 338);
  fill(img, polygon({{754, 202}, {855, 134}, {956, 202}}), solid(rgb(80, 60, 55)), 750, 132, 960, 204);
  fill(img, roundRect(800, 226, 860, 272, 3), solid(rgb(140, 190, 220)), 800, 226, 860, 272);
  stroke(img, roundRect(800, 226, 860, 272, 3), 4, rgb(240, 240, 230), 796, 222, 864, 276);
  woodPanel(img, rng, 790, 276, 870, 290, rgb(120, 160, 90));
  b.add(line("shed sill", 794, 866, 277, 0.8f)).accepts = kShelf | kGrow | kPerch;
  fill(img, roundRect(884, 250, 930, 340, 2), solid(rgb(92, 52, 42)), 884, 250, 930, 340);
  // The big tree, a branch to perch on.
  tree(img, rng, 100, 372, 276, rgb(80, 150, 70));
  fill(img, capsule(110, 250, 230, 236, 7), linear(110, 0, rgb(110, 74, 46), 230, 0, rgb(84, 56, 36)), 100, 226, 240, 260);
  b.add(perch("branch", 150, 222, 238, 0.8f));
  // The pond, the vegetable patch, the bench.
  fillSoft(img, ellipse(200, 472, 150, 42), {0, 0, 0, 0.25f}, 6, 40, 420, 360, 520);
  fill(img, ellipse(200, 470, 142, 38), linear(0, 432, rgb(90, 150, 190), 0, 508, rgb(50, 110, 160)), 50, 430, 350, 510);
  for (int i = 0; i < 12; ++i) {
    const float x = rng.uniform(90, 310), y = rng.uniform(450, 495);
    fill(img, capsule(x, y, x + rng.uniform(10, 30), y, 1), solid({1, 1, 1, 0.4f}), x - 2, y - 2, x + 32, y + 2);
  }
  b.add(waterArea("pond", 80, 320, 396, 506, 0.9f, 1, rgb(70, 130, 180)));  // what swims here may rise over its far edge
  soilBed(img, rng, 650, 920, 458, 512, 14);
  for (float y = 468; y < 510; y += 14) fill(img, roundRect(660, y, 910, y + 3, 1), solid({0.2f, 0.13f, 0.08f, 0.35f}), 650, y, 920, y + 4);
  b.add(top("vegetable patch", 664, 904, 464, 510, 1.02f, 1.1f)).accepts = kGrow;
  for (float x : {548.f, 752.f}) fill(img, roundRect(x, 380, x + 8, 416, 2), solid(rgb(110, 74, 46)), x - 1, 378, x + 9, 418);
  woodPanel(img, rng, 536, 382, 772, 394, rgb(150, 100, 60));
  woodPanel(img, rng, 530, 414, 778, 428, rgb(170, 116, 70));
  for (float x : {544.f, 754.f}) fill(img, roundRect(x, 428, x + 10, 454, 2), solid(rgb(90, 60, 40)), x, 428, x + 10, 454);
  fillSoft(img, roundRect(536, 450, 786, 458, 3), {0, 0, 0, 0.3f}, 6, 526, 444, 796, 464);
  b.add(top("bench", 544, 764, 410, 416, 1, 1)).accepts = kShelf | kPerch;
  b.add(perch("bench back", 544, 764, 383, 1));
  const auto onPath = [](float x, float y) {
    const float t = (y - 360) / 280;
    return t >= 0 && x > 440 - 140 * t - 8 && x < 510 + 150 * t + 8;
  };
  grassTufts(img, rng, 350, 620, 200, rgb(56, 128, 42), onPath);
  // Blades of grass and leaves in front of what stands in the lawn and the beds.
  grassTufts(b.front, rng, 360, 528, 60, rgb(60, 136, 46), onPath);
  for (float x = 196; x < 750; x += rng.uniform(34, 70)) bush(b.front, rng, x, 350, 9, rgb(64, 140, 56));
  for (float x = 676; x < 900; x += rng.uniform(40, 70)) bush(b.front, rng, x, 512, 8, rgb(70, 146, 60));
  b.add(floorArea("lawn", 20, 940, 360, 527, 0.78f, 1.1f)).keepOut = {
      {30, 420, 372, 522}, {526, 380, 786, 432}, {640, 450, 930, 530}, {420, 356, 530, 420}, {380, 420, 580, 480}, {340, 480, 620, 530}};
  b.add(air("sky", 260, 740, 112, 200, 0.85f));
  b.decor = {{{D::Sway, 0x1F33E, K::Floor}, {D::Sparkle, 0, K::Water}}};
  return b;
}

Backdrop beach(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = -0.7f, b.lightY = -0.7f;
  b.ambient = rgb(255, 248, 230);
  // The sea from the horizon down to the shore, lighter and with bigger waves nearer.
  constexpr float kHorizon = 196, kShore = 326;
  sunAndSky(img, rng, kHorizon, rgb(64, 142, 222), rgb(186, 226, 250), 180, 140);
  verticalGradient(img, kHorizon, kShore + 8, rgb(30, 100, 172), rgb(70, 180, 204));
  for (int i = 0; i < 110; ++i) {
    const float y = rng.uniform(kHorizon + 4, kShore - 4), t = (y - kHorizon) / (kShore - kHorizon), x = rng.uniform(0, kW),
                w = rng.uniform(8, 24) + t * 50;
    fill(img, capsule(x, y, x + w, y, 0.5f + 1.2f * t), solid({1, 1, 1, 0.22f + 0.3f * t}), x - 3, y - 4, x + w + 3, y + 4);
  }
  glow(img, 180, kHorizon + 20, 150, {1, 0.95f, 0.8f, 0.25f});  // the sun on the water
  // A headland far off on the right.
  fill(img, polygon({{700, kHorizon + 1}, {760, kHorizon - 26}, {830, kHorizon - 34}, {960, kHorizon - 20}, {960, kHorizon + 1}}),
       linear(0, kHorizon - 34, rgb(120, 150, 130), 0, kHorizon, rgb(150, 176, 160)), 690, kHorizon - 40, kW, kHorizon + 2);
  // Sand with a wet edge, foam and ripples.
  verticalGradient(img, kShore, kH, rgb(238, 212, 158), rgb(222, 188, 132));
  fill(img, roundRect(-5, kShore, kW + 5, kShore + 30, 0), linear(0, kShore, rgb(196, 170, 126), 0, kShore + 30, rgb(238, 212, 158, 0)), 0, kShore,
       kW, kShore + 30);
  Shape foam = [](float x, float y) { return std::abs(y - (kShore + 2 + 5 * std::sin(x * 0.03f))) - 3.5f; };
  fill(img, foam, solid({1, 1, 1, 0.85f}), 0, kShore - 10, kW, kShore + 14);
  texture(img, 0, kShore, kW, kH, 0.09f, 4, 31);
  for (int i = 0; i < 70; ++i) {
    const float x = rng.uniform(0, kW), y = rng.uniform(kShore + 30, 630);
    fill(img, capsule(x, y, x + rng.uniform(20, 60), y + rng.uniform(-3, 3), 1), solid(withAlpha(rgb(198, 160, 110), 0.4f)), x - 2, y - 6, x + 64, y + 6);
  }
  // The palm tree on the right.
  std::vector<std::pair<float, float>> trunk;
  for (int i = 0; i <= 10; ++i) trunk.push_back({900 - i * 8.f + i * i * 0.9f, 520 - i * 36.f});
  for (int i = 0; i < 10; ++i)
    fill(img, capsule(trunk[i].first, trunk[i].second, trunk[i + 1].first, trunk[i + 1].second, 15 - i * 0.6f),
         solid(i % 2 ? rgb(150, 110, 70) : rgb(125, 90, 55)), 700, 130, 960, 540);
  fillSoft(img, ellipse(880, 524, 60, 10), {0, 0, 0, 0.3f}, 8, 800, 510, 960, 540);
  const auto [tx, ty] = trunk.back();
  for (int k = 0; k < 7; ++k) {
    const float a = -2.9f + k * 0.75f, len = 130, ex = tx + std::cos(a) * len, ey = ty + std::sin(a) * len * 0.6f + 40;
    fill(img, polygon({{tx, ty}, {(tx + ex) / 2, (ty + ey) / 2 - 30}, {ex, ey}, {(tx + ex) / 2, (ty + ey) / 2 - 8}}),
         linear(tx, ty, rgb(60, 150, 60), ex, ey, rgb(30, 100, 40)), std::min(tx, ex) - 40, std::min(ty, ey) - 40, std::max(tx, ex) + 40,
         std::max(ty, ey) + 40);
  }
  // Rocks at the water's edge, where crabs and a seal sit.
  for (int i = 0; i < 4; ++i) {
    const float x = 520 + i * 62.f, y = kShore + 20 + (i % 2) * 6.f, r = 40 - (i % 2) * 8.f;
    fillSoft(img, ellipse(x + 6, y + 16, r, 8), {0, 0, 0, 0.3f}, 6, x - r - 10, y + 4, x + r + 16, y + 30);
    fill(img, ellipse(x, y, r, r * 0.5f), radial(x - 10, y - 10, r * 1.2f, rgb(164, 154, 144), rgb(92, 86, 80)), x - r - 2, y - r, x + r + 2, y + r);
  }
  b.add(perch("rocks", 500, 740, kShore + 8, 0.95f));
  // A rock pool in front on the left: its far rocks behind what swims in it, its near ones in front.
  const float px = 210, py = 466, prx = 170, pry = 46;
  fillSoft(img, ellipse(px, py + 6, prx + 16, pry + 14), {0, 0, 0, 0.25f}, 8, px - prx - 30, py - pry - 30, px + prx + 30, py + pry + 40);
  fill(img, ellipse(px, py, prx, pry), linear(0, py - pry, rgb(70, 150, 170), 0, py + pry, rgb(30, 100, 130)), px - prx, py - pry, px + prx, py + pry);
  for (int i = 0; i < 10; ++i) {  // sand and pebbles on its floor
    const float x = rng.uniform(px - prx * 0.7f, px + prx * 0.7f), y = rng.uniform(py - pry * 0.4f, py + pry * 0.6f);
    fill(img, ellipse(x, y, rng.uniform(6, 16), rng.uniform(3, 7)), solid(rgb(150, 170, 150, 0.5f)), x - 18, y - 8, x + 18, y + 8);
  }
  const auto rimRock = [&](Image& on, float a) {
    const float x = px + std::cos(a) * prx, y = py + std::sin(a) * pry, r = rng.uniform(20, 30);
    fill(on, ellipse(x, y, r, r * 0.62f), radial(x - r * 0.3f, y - r * 0.4f, r * 1.3f, rgb(176, 164, 150), rgb(96, 88, 80)), x - r - 2, y - r, x + r + 2,
         y + r);
  };
  for (float a = 3.1416f; a <= 6.3f; a += 0.26f) rimRock(img, a);  // the far rim
  for (float a = 0.15f; a < 3.0f; a += 0.3f) rimRock(b.front, a);  // the near rim
  for (int i = 0; i < 8; ++i) {  // glints on the pool
    const float x = rng.uniform(px - 120, px + 120), y = rng.uniform(py - 30, py + 20);
    fill(b.front, capsule(x, y, x + rng.uniform(10, 26), y, 1), solid({1, 1, 1, 0.25f}), x - 2, y - 2, x + 30, y + 2);
  }
  Surface pool = waterArea("rock pool", px - prx + 24, px + prx - 24, py - pry - 12, py + pry + 6, 0.95f, 1.05f, rgb(40, 120, 150));
  pool.accepts = kUnder, pool.under = true, pool.maxSize = kMedium;
  b.add(pool);
  // A towel and a wooden lounger on the sand.
  fill(img, polygon({{440, 462}, {680, 448}, {700, 516}, {450, 528}}), solid(rgb(226, 88, 88)), 430, 440, 710, 530);
  for (int s = 0; s < 4; ++s)
    fill(img, polygon({{455 + s * 62.f, 461 - s * 3.5f}, {482 + s * 62.f, 459 - s * 3.5f}, {500 + s * 62.f, 523 - s * 3.5f}, {473 + s * 62.f, 525 - s * 3.5f}}),
         solid(rgb(250, 240, 230)), 430, 440, 710, 530);
  b.add(top("towel", 470, 670, 458, 512, 1.04f, 1.08f)).accepts = kShelf;
  woodPanel(img, rng, 520, 398, 730, 410, rgb(196, 150, 100));
  for (float x : {532.f, 710.f}) fill(img, roundRect(x, 410, x + 8, 438, 2), solid(rgb(130, 96, 60)), x, 410, x + 8, 438);
  fillSoft(img, roundRect(520, 436, 740, 444, 3), {0, 0, 0, 0.3f}, 6, 510, 430, 750, 450);
  b.add(top("lounger", 530, 720, 394, 400, 1, 1));
  // Tufts of beach grass over the sand's edges, in front of what stands there.
  for (int i = 0; i < 26; ++i) {
    const float x = i % 2 ? rng.uniform(730, 940) : rng.uniform(20, 440), y = rng.uniform(380, 528), h = rng.uniform(12, 22);
    for (int k = -2; k <= 2; ++k)
      fill(b.front, capsule(x, y, x + k * 3.f + rng.uniform(-2, 2), y - h, 1), solid(withAlpha(mix(rgb(150, 160, 80), rgb(90, 110, 50), rng.uniform(0, 1)), 0.9f)),
           x - 14, y - h - 2, x + 14, y + 2);
  }
  b.add(floorArea("sand", 20, 930, kShore + 26, 527, 0.84f, 1.1f)).keepOut = {{20, 404, 400, 530}, {430, 440, 710, 530}, {510, 390, 750, 446}};
  b.add(waterArea("sea", 20, 940, kHorizon + 6, kShore + 2, 0.5f, 0.85f, rgb(40, 130, 190)));
  b.add(air("sky", 300, 900, 112, 170, 0.8f));
  b.decor = {{{D::Flap, 0x1F426, K::Air}, {D::Sparkle, 0, K::Water}}};
  return b;
}

Backdrop workshop(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = -0.45f, b.lightY = -0.9f;
  b.ambient = rgb(255, 240, 214);
  wallpaper(img, rng, 432, rgb(126, 90, 62), rgb(96, 64, 44), 3);
  windowView(img, rng, 40, 124, 200, 250, rgb(150, 180, 210), rgb(210, 220, 230), rgb(120, 100, 80), rgb(120, 110, 90));
  b.add(line("window ledge", 26, 214, 270, 0.9f));
  shelf(img, rng, 22, 262, 350, rgb(104, 78, 52));
  frontRail(b.front, 26, 258, 346, rgb(110, 110, 116));
  b.add(line("left shelf", 34, 250, 346));
  // Pegboard with two rows of pegs.
  fill(img, roundRect(290, 112, 670, 318, 4), solid(rgb(206, 176, 126)), 290, 112, 670, 318);
  texture(img, 290, 112, 670, 318, 0.05f, 9, 41);
  for (float y = 124; y < 312; y += 16)
    for (float x = 302; x < 662; x += 16) fill(img, circle(x, y, 2.2f), solid(rgb(120, 95, 60)), x - 3, y - 3, x + 3, y + 3);
  stroke(img, roundRect(290, 112, 670, 318, 4), 6, rgb(110, 80, 50), 290, 112, 670, 318);
  fillSoft(img, roundRect(296, 318, 676, 326, 3), {0, 0, 0, 0.35f}, 6, 290, 314, 680, 332);
  const std::vector<float> upper = spaced(330, 630, 7), lower = spaced(330, 630, 7);
  for (const auto* row : {&upper, &lower})
    for (float x : *row) {
      const float y = row == &upper ? 130.f : 220.f;
      fill(img, capsule(x, y, x + 3, y - 6, 2.2f), solid(rgb(80, 80, 86)), x - 4, y - 10, x + 6, y + 4);
    }
  b.add(hooks("pegboard top", upper, 130));
  b.add(hooks("pegboard middle", lower, 220));
  for (float y : {196.f, 300.f}) {
    shelf(img, rng, 700, 934, y, rgb(104, 78, 52));
    frontRail(b.front, 704, 930, y - 4, rgb(110, 110, 116));
    b.add(line(y < 200 ? "upper shelf" : "lower shelf", 712, 922, y - 4));
  }
  // Concrete floor, the workbench on the right, the lamp over it.
  verticalGradient(img, 432, kH, rgb(150, 148, 142), rgb(118, 116, 112));
  texture(img, 0, 432, kW, kH, 0.1f, 16, 42);
  for (int i = 0; i < 6; ++i) fillSoft(img, ellipse(rng.uniform(40, 900), rng.uniform(470, 620), rng.uniform(20, 50), rng.uniform(6, 12)),
                                        {0.2f, 0.18f, 0.15f, 0.15f}, 10, 0, 432, kW, kH);
  shadowRamp(img, 0, 432, kW, 460, 0, 1, 0.4f, 0);
  table(img, rng, 430, 940, 368, 392, 520, rgb(172, 122, 72));
  woodPanel(img, rng, 450, 470, 920, 480, rgb(120, 84, 50));
  // Offcuts of board leaning on the wall by the bench (no tool: the workshop hides its tools).
  for (int k = 0; k < 3; ++k) {
    const float x = 404 + k * 12.f, top = 236 + k * 22.f;
    fill(img, polygon({{x, top}, {x + 13, top - 1}, {x + 26, 432}, {x + 13, 433}}), linear(x, 0, rgb(214, 172, 110), x + 26, 0, rgb(150, 108, 64)), x - 2,
         top - 3, x + 28, 436);
    fill(img, polygon({{x + 13, top - 1}, {x + 16, top}, {x + 29, 432}, {x + 26, 432}}), solid({0, 0, 0, 0.3f}), x + 10, top - 3, x + 32, 436);
  }
  b.add(top("workbench", 452, 918, 372, 390, 0.98f, 1.02f));
  b.add(line("bench shelf", 470, 900, 469, 0.95f));
  // Shavings and sawdust under the bench.
  for (int i = 0; i < 40; ++i) {
    const float x = rng.uniform(440, 930), y = rng.uniform(500, 540);
    fill(img, ellipse(x, y, rng.uniform(2, 6), rng.uniform(1, 2)), solid(withAlpha(rgb(226, 190, 130), 0.6f)), x - 7, y - 3, x + 7, y + 3);
  }
  pendantLamp(img, 685, 300, 48, rgb(60, 110, 90));
  b.add(floorArea("floor", 20, 410, 446, 527, 1.0f, 1.12f));
  b.add(floorArea("under the bench", 450, 920, 512, 527, 1.08f, 1.12f)).maxSize = kMedium;
  b.add(air("above the bench", 730, 900, 312, 350, 0.9f));
  b.add(wallArea("window glass", 50, 190, 134, 240)).accepts = 0;  // for a twinkle alone
  b.decor = {{{D::Sparkle, 0, K::Wall}, {D::Flap, 0x1FAB0, K::Air}}};
  beam(img, 50, 190, 256, 0.5f, 1, 200, {1, 0.93f, 0.75f, 0.18f});
  return b;
}

Backdrop library(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = 0.25f, b.lightY = -0.95f;
  b.ambient = rgb(255, 232, 196);
  wallpaper(img, rng, 440, rgb(96, 42, 46), rgb(116, 58, 56), 0);
  texture(img, 0, 0, kW, 440, 0.05f, 20, 51);
  std::vector<float> tops;
  bookcase(img, rng, 16, 92, 304, 452, rgb(110, 70, 40), 5, tops);
  bookcase(img, rng, 656, 92, 944, 452, rgb(110, 70, 40), 5, tops);
  for (size_t i = 0; i < tops.size(); ++i)
    b.add(line((i < 5 ? "left shelf " : "right shelf ") + std::to_string(i % 5 + 1), i < 5 ? 34.f : 674.f, i < 5 ? 286.f : 926.f, tops[i], 0.95f));
  // A gallery rail of brass along each shelf, across the foot of the books and things there.
  for (size_t i = 0; i < tops.size(); ++i) frontRail(b.front, i < 5 ? 26.f : 666.f, i < 5 ? 294.f : 934.f, tops[i], rgb(200, 160, 80));
  wainscot(img, rng, 304, 656, 330, 440, rgb(92, 56, 34));
  windowView(img, rng, 400, 124, 560, 268, rgb(24, 32, 80), rgb(80, 84, 146), rgb(96, 64, 42), rgb(40, 92, 62));
  for (int i = 0; i < 14; ++i) {  // stars in the night outside
    const float x = rng.uniform(408, 552), y = rng.uniform(130, 200);
    fill(img, circle(x, y, rng.uniform(0.8f, 1.6f)), solid({1, 1, 0.9f, 0.8f}), x - 3, y - 3, x + 3, y + 3);
  }
  b.add(wallArea("wall", 330, 630, 296, 324, 0.9f));
  floorBoards(img, rng, 444, rgb(124, 82, 50));
  for (float x : {16.f, 656.f}) shadowRamp(img, x, 452, x + 300, 480, 0, 1, 0.45f, 0);  // the bookcases' shadow on the boards
  rug(img, 480, 566, 400, 70, rgb(150, 42, 42), rgb(222, 182, 92));
  texture(img, 70, 490, 890, 640, 0.08f, 5, 52);
  table(img, rng, 320, 640, 372, 398, 500, rgb(118, 72, 40));
  // Library steps before the right bookcase: their top tread takes small things.
  const Color oak = rgb(140, 92, 52);
  fillSoft(img, roundRect(806, 514, 916, 524, 4), {0, 0, 0, 0.4f}, 6, 796, 506, 926, 532);
  for (const auto& [x0, x1, y0, y1] : {std::array<float, 4>{806, 904, 486, 520}, std::array<float, 4>{810, 864, 454, 486}}) {  // two steps, each a box
    fill(img, roundRect(x0, y0 + 8, x1, y1, 2), linear(0, y0, oak, 0, y1, darker(oak, 0.3f)), x0 - 1, y0, x1 + 1, y1 + 1);
    fill(img, polygon({{x1, y0 + 8}, {x1 + 8, y0}, {x1 + 8, y1 - 6}, {x1, y1}}), solid(darker(oak, 0.45f)), x1 - 1, y0 - 1, x1 + 9, y1 + 1);
    woodPanel(img, rng, x0, y0, x1 + 8, y0 + 9, lighter(oak, 0.15f));
    stroke(img, roundRect(x0 + 8, y0 + 14, x1 - 8, y1 - 6, 2), 2, withAlpha(darker(oak, 0.6f), 0.7f), x0, y0, x1, y1);
  }
  b.add(line("library steps", 814, 860, 455, 1.04f));
  b.add(top("desk", 340, 580, 376, 396, 0.98f, 1.02f));
  // A reading lamp on the desk, its pool of light.
  glow(img, 600, 360, 240, {1, 0.85f, 0.5f, 0.24f});
  fill(img, roundRect(596, 330, 602, 376, 2), solid(rgb(60, 50, 40)), 590, 326, 606, 380);
  fill(img, polygon({{576, 336}, {622, 336}, {612, 310}, {586, 310}}), linear(0, 310, rgb(40, 110, 60), 0, 336, rgb(20, 70, 40)), 570, 306, 628, 340);
  fillSoft(img, ellipse(600, 378, 40, 8), {1, 0.9f, 0.6f, 0.3f}, 10, 550, 366, 650, 392);
  b.add(floorArea("floor", 40, 920, 466, 527, 1.02f, 1.12f)).keepOut = {{800, 450, 920, 530}};
  b.add(wallArea("window glass", 410, 550, 134, 258)).accepts = 0;  // for a twinkle alone
  b.decor = {{{D::Sparkle, 0, K::Wall}, {D::Sparkle, 0, K::Wall}}};
  return b;
}

Backdrop bedroom(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = -0.8f, b.lightY = -0.6f;
  b.ambient = rgb(255, 238, 230);
  wallpaper(img, rng, 430, rgb(206, 218, 236), rgb(190, 204, 228), 0);
  texture(img, 0, 0, kW, 430, 0.04f, 22, 61);
  wainscot(img, rng, 0, kW, 318, 424, rgb(236, 236, 240));
  floorBoards(img, rng, 440, rgb(174, 124, 82));
  windowView(img, rng, 60, 122, 250, 276, rgb(250, 168, 120), rgb(255, 222, 172), rgb(250, 250, 250), rgb(150, 110, 180));
  // Two hat boxes at the sill's end, one on the other.
  for (auto [bx, by, bw, bh] : {std::array<float, 4>{50, 288, 64, 30}, {56, 258, 52, 26}}) {
    fillSoft(img, roundRect(bx + 4, by - 4, bx + bw + 6, by + 2, 3), {0, 0, 0, 0.3f}, 4, bx, by - 8, bx + bw + 10, by + 6);
    fill(img, roundRect(bx, by - bh, bx + bw, by, 4), linear(bx, 0, rgb(240, 200, 210), bx + bw, 0, rgb(190, 140, 160)), bx - 1, by - bh - 1, bx + bw + 1, by + 1);
    for (float x = bx + 6; x < bx + bw - 2; x += 12) fill(img, roundRect(x, by - bh + 6, x + 5, by - 1, 0), solid({1, 1, 1, 0.35f}), x, by - bh, x + 6, by);
    fill(img, roundRect(bx - 3, by - bh - 2, bx + bw + 3, by - bh + 6, 3), solid(rgb(170, 110, 130)), bx - 4, by - bh - 3, bx + bw + 4, by - bh + 7);
  }
  b.add(line("windowsill", 126, 266, 288, 0.95f));
  // A wardrobe with both doors open: clothes hang from its rail in the dim
  // inside, a shelf under them; the doors, swung towards the room, stand in
  // front of what hangs at the ends.
  const Color oak = rgb(168, 118, 78);
  fillSoft(img, roundRect(318, 124, 540, 444, 6), {0, 0, 0, 0.3f}, 10, 300, 110, 560, 460);
  woodPanel(img, rng, 310, 112, 530, 440, oak, true);
  fill(img, roundRect(304, 106, 536, 120, 3), linear(0, 106, lighter(oak, 0.2f), 0, 120, darker(oak, 0.2f)), 302, 104, 538, 122);
  fill(img, roundRect(322, 126, 518, 426, 2), linear(0, 126, rgb(52, 40, 34), 0, 426, rgb(84, 64, 50)), 320, 124, 520, 428);
  shadowRamp(img, 322, 126, 518, 170, 0, 1, 0.4f, 0);
  fill(img, capsule(326, 146, 514, 146, 2.5f), linear(0, 143, rgb(230, 220, 200), 0, 149, rgb(130, 120, 100)), 322, 140, 518, 152);
  woodPanel(img, rng, 322, 336, 518, 346, lighter(oak, 0.05f));
  b.add(hooks("wardrobe rail", {346, 384, 418, 454, 490}, 146, 0.96f));
  for (int k = 0; k < 4; ++k) {  // folded jumpers in a pile at the shelf's end
    const Color wool = k % 2 ? rgb(120, 150, 110) : rgb(200, 120, 90);
    fill(img, roundRect(446 - k, 322 - k * 12.f, 510 + k, 336 - k * 12.f, 5), linear(0, 322 - k * 12.f, lighter(wool, 0.15f), 0, 336 - k * 12.f, darker(wool, 0.25f)),
         440, 290, 516, 338);
  }
  b.add(line("wardrobe shelf", 332, 440, 338, 0.96f));
  woodPanel(img, rng, 322, 256, 518, 264, lighter(oak, 0.05f));
  b.add(line("wardrobe high shelf", 332, 508, 258, 0.94f)).maxSize = kSmall;
  Surface& shoes = b.add(line("wardrobe floor", 332, 508, 424, 0.98f));  // shoes at the bottom
  shoes.accepts = kGround;
  for (int side = 0; side < 2; ++side) {  // the open doors, seen edge-on and foreshortened
    const float hinge = side ? 524 : 316, out = side ? 562 : 280;
    const Shape door = polygon({{hinge, 116}, {out, 100}, {out, 462}, {hinge, 434}});
    fill(b.front, door, linear(std::min(hinge, out), 0, side ? darker(oak, 0.1f) : lighter(oak, 0.1f), std::max(hinge, out), 0, side ? darker(oak, 0.35f) : oak),
         std::min(hinge, out) - 1, 98, std::max(hinge, out) + 1, 464);
    stroke(b.front, polygon({{hinge + (out - hinge) * 0.2f, 128}, {hinge + (out - hinge) * 0.8f, 118}, {hinge + (out - hinge) * 0.8f, 440}, {hinge + (out - hinge) * 0.2f, 424}}),
           2, withAlpha(darker(oak, 0.4f), 0.7f), std::min(hinge, out), 100, std::max(hinge, out), 462);
    const float kx = hinge + (out - hinge) * 0.7f;
    fill(b.front, circle(kx, 280, 3), solid(rgb(220, 200, 150)), kx - 4, 276, kx + 4, 284);
  }
  // The bed with its headboard, quilt and pillows; a shelf over it.
  shelf(img, rng, 620, 900, 186, rgb(200, 160, 120));
  frontRail(b.front, 624, 896, 182, rgb(220, 190, 140));
  b.add(line("bed shelf", 632, 888, 182));
  for (float x : {590.f, 926.f}) pegRail(img, rng, {x}, 204, rgb(200, 160, 120));  // a peg each side of the shelf, over the headboard
  b.add(hooks("pegs by the bed", {590, 926}, 204));
  fill(img, roundRect(570, 214, 930, 380, 26), linear(0, 214, rgb(124, 84, 62), 0, 380, rgb(82, 52, 40)), 570, 214, 930, 380);
  fill(img, polygon({{556, 336}, {944, 336}, {956, 402}, {544, 402}}), linear(0, 336, rgb(120, 158, 224), 0, 402, rgb(76, 108, 184)), 540, 330, 960, 410);
  // The dark under the bed, between its feet, where things have been pushed.
  fill(img, roundRect(548, 440, 952, 488, 0), linear(0, 440, rgb(40, 30, 26), 0, 488, rgb(70, 52, 40)), 546, 438, 954, 490);
  fill(img, roundRect(540, 398, 960, 452, 10), linear(0, 398, rgb(84, 116, 190), 0, 452, rgb(62, 90, 162)), 540, 396, 960, 454);
  // A patchwork quilt hanging over the bed's side, stitched.
  for (float x = 540, k = 0; x < 960; x += 42, ++k)
    for (float y = 404, j = 0; y < 446; y += 22, ++j)
      if (static_cast<int>(k + j) % 2)
        fill(img, roundRect(x + 2, y, x + 40, y + 20, 3), solid(withAlpha(rgb(250, 220, 150), 0.28f)), x, y, x + 42, y + 22);
  for (float y = 426; y < 446; y += 22)
    for (float x = 546; x < 956; x += 8) fill(img, roundRect(x, y - 0.6f, x + 4, y + 0.6f, 0), solid({1, 1, 1, 0.35f}), x, y - 2, x + 4, y + 2);
  for (float x : {548.f, 936.f}) fill(img, roundRect(x, 446, x + 16, 488, 2), solid(rgb(90, 58, 42)), x, 444, x + 16, 490);  // the bed's feet
  fillSoft(img, roundRect(548, 484, 952, 494, 4), {0, 0, 0, 0.3f}, 6, 540, 478, 960, 500);
  texture(img, 540, 336, 960, 452, 0.06f, 8, 62);
  // The quilt's scalloped hem, in front of what lies under the bed.
  fill(b.front, roundRect(540, 440, 960, 452, 4), linear(0, 440, rgb(78, 108, 180), 0, 452, rgb(56, 82, 152)), 538, 438, 962, 454);
  for (float x = 546; x < 956; x += 20) fill(b.front, circle(x + 10, 451, 8), solid(rgb(56, 82, 152)), x, 446, x + 20, 460);
  b.add(floorArea("under the bed", 580, 920, 482, 486, 0.98f, 0.98f)).maxSize = kMedium;
  // A folded blanket at the bed's foot: nothing lies where it is.
  fillSoft(img, roundRect(846, 360, 932, 396, 8), {0, 0, 0, 0.3f}, 6, 840, 354, 940, 404);
  for (int k = 0; k < 3; ++k)
    fill(img, roundRect(840, 342 + k * 14.f, 928, 360 + k * 14.f, 7), linear(0, 342 + k * 14.f, rgb(250, 226, 170), 0, 360 + k * 14.f, rgb(214, 170, 110)), 838,
         340 + k * 14.f, 930, 362 + k * 14.f);
  for (float x : {600.f, 770.f}) fill(img, roundRect(x, 292, x + 140, 346, 22), linear(0, 292, rgb(255, 255, 255), 0, 346, rgb(212, 212, 226)), x, 292, x + 140, 346);
  // The quilt's thick edge along the front of the bed, before the foot of what lies on it.
  fill(b.front, capsule(548, 399, 952, 399, 7), linear(0, 392, rgb(128, 164, 228), 0, 406, rgb(80, 112, 188)), 538, 390, 962, 408);
  for (float x = 560; x < 950; x += 26) fill(b.front, capsule(x, 394, x + 10, 404, 1.2f), solid(withAlpha(rgb(60, 90, 160), 0.5f)), x - 2, 392, x + 12, 406);
  // A fold of the duvet thrown back across the bed, in front of the foot of what lies on it.
  for (float x = 556; x < 846; x += 2) {
    const float y = 382 + 4 * std::sin(x * 0.045f) + 2 * std::sin(x * 0.11f);
    fill(b.front, capsule(x, y, x + 3, y, 7), linear(0, y - 7, rgb(150, 184, 240), 0, y + 7, rgb(92, 126, 200)), x - 8, y - 8, x + 11, y + 8);
  }
  for (float x = 570; x < 840; x += 34) {
    const float y = 382 + 4 * std::sin(x * 0.045f) + 2 * std::sin(x * 0.11f);
    fill(b.front, capsule(x, y - 2, x + 14, y + 1, 1.2f), solid(withAlpha(rgb(60, 90, 160), 0.45f)), x - 2, y - 5, x + 16, y + 4);
  }
  b.add(top("bed", 584, 826, 364, 392, 0.95f, 1.0f)).maxSize = kMedium;
  // A dresser with a drawer front.
  fill(img, polygon({{40, 364}, {300, 364}, {306, 380}, {34, 380}}), solid(rgb(206, 166, 124)), 30, 360, 310, 382);
  cabinetFront(img, rng, 36, 380, 304, 470, rgb(232, 212, 192));
  b.add(top("dresser", 48, 232, 366, 378, 0.96f, 1.0f));
  // A lamp at the dresser's end, its light on the wall and the top.
  glow(img, 266, 330, 100, {1, 0.9f, 0.6f, 0.25f});
  fillSoft(img, ellipse(270, 372, 22, 4), {0, 0, 0, 0.3f}, 4, 240, 362, 300, 380);
  fill(img, roundRect(263, 334, 269, 372, 2), solid(rgb(120, 100, 80)), 260, 330, 272, 374);
  fill(img, ellipse(266, 372, 14, 4), solid(rgb(150, 126, 100)), 250, 366, 282, 378);
  fill(img, polygon({{246, 340}, {286, 340}, {278, 308}, {254, 308}}), linear(0, 308, rgb(255, 240, 210), 0, 340, rgb(236, 206, 160)), 242, 306, 290, 342);
  rug(img, 400, 560, 300, 56, rgb(232, 192, 122), rgb(190, 110, 90));
  texture(img, 100, 500, 700, 620, 0.08f, 5, 63);
  // A laundry hamper on the floor between the nightstand and the bed, things dropped in it.
  openBox(img, b.front, rng, 440, 540, 472, 532, rgb(206, 176, 120), false);
  for (float y = 480; y < 530; y += 7)
    for (float x = 446; x < 536; x += 10) fill(b.front, ellipse(x + (static_cast<int>(y) % 2) * 5, y, 4, 2), solid(withAlpha(rgb(150, 116, 70), 0.5f)), x - 5, y - 3, x + 10, y + 3);
  b.add(inBox("hamper", 440, 540, 472, 1.06f));
  // A chair by the dresser, a footstool in front of it; elsewhere on the
  // floor nothing bigger than a backpack, and in front of the bed nothing
  // that reaches up to its quilt.
  const Color velvet = rgb(150, 70, 90);
  fillSoft(b.front, ellipse(236, 512, 56, 9), {0, 0, 0, 0.4f}, 6, 170, 498, 306, 526);
  fill(b.front, roundRect(182, 470, 290, 512, 14), linear(182, 0, lighter(velvet, 0.2f), 290, 0, darker(velvet, 0.35f)), 180, 468, 292, 514);
  fill(b.front, ellipse(236, 472, 54, 10), linear(0, 462, lighter(velvet, 0.35f), 0, 482, velvet), 180, 460, 292, 484);
  for (float x : {194.f, 272.f}) fill(b.front, roundRect(x, 508, x + 8, 520, 2), solid(rgb(90, 60, 40)), x - 1, 506, x + 9, 522);
  Surface& byDresser = b.add(floorArea("by the dresser", 166, 306, 470, 476, 1.04f, 1.04f));
  byDresser.minSize = kHuge;
  // The dresser's top drawer pulled out, things left in it.
  openBox(img, b.front, rng, 52, 168, 414, 446, rgb(222, 200, 176), false);
  b.add(inBox("open drawer", 52, 168, 414, 1.0f));
  Surface& floor = b.add(floorArea("floor", 30, 540, 478, 527, 1.04f, 1.12f));
  floor.maxSize = kLarge;
  floor.keepOut = {{430, 466, 550, 536}, {170, 460, 306, 530}};
  b.add(floorArea("floor by the bed", 560, 930, 500, 527, 1.07f, 1.12f)).maxSize = kMedium;
  b.decoys = 44;
  b.add(wallArea("wall", 620, 900, 112, 160, 0.9f));
  b.add(wallArea("window glass", 70, 240, 132, 266)).accepts = 0;  // for a twinkle alone
  b.decor = {{{D::Sway, 0x1F390, K::Hooks}, {D::Sparkle, 0, K::Wall}}};
  beam(img, 70, 240, 290, 0.8f, 1, 160, {1, 0.85f, 0.7f, 0.2f});
  return b;
}

Backdrop attic(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = 0.0f, b.lightY = -1;
  b.ambient = rgb(226, 232, 255);
  wallpaper(img, rng, 444, rgb(112, 82, 62), rgb(82, 60, 46), 3);
  // Slanted roof beams.
  for (int side = 0; side < 2; ++side) {
    const float x = side ? kW : 0, dir = side ? -1.f : 1.f;
    fill(img, polygon({{x, 0}, {x + dir * 250, 0}, {x, 370}}), solid(rgb(70, 50, 36)), 0, 0, kW, 380);
    texture(img, side ? kW - 250 : 0, 0, side ? kW : 250, 370, 0.08f, 10, 71 + side);
    for (int k = 0; k < 4; ++k) fill(img, capsule(x, 60 + k * 90.f, x + dir * (210 - k * 52.f), 0, 6), solid(rgb(50, 36, 26)), 0, 0, kW, 400);
  }
  // The round window and its moonlight on the floor.
  fill(img, circle(480, 196, 70), radial(480, 196, 70, rgb(126, 146, 206), rgb(40, 52, 104)), 400, 116, 560, 276);
  fill(img, circle(452, 176, 14), solid(rgb(240, 240, 220)), 430, 160, 470, 190);
  stroke(img, circle(480, 196, 70), 12, rgb(92, 66, 46), 396, 112, 564, 280);
  for (Shape bar : {roundRect(476, 122, 484, 270, 0), roundRect(410, 192, 550, 200, 0)}) fill(img, bar, solid(rgb(92, 66, 46)), 400, 116, 560, 276);
  lightPatch(img, {{430, 250}, {530, 250}, {640, 560}, {330, 560}}, {0.8f, 0.86f, 1, 0.1f}, 30);
  woodPanel(img, rng, 418, 270, 542, 280, rgb(104, 74, 50));  // a ledge under it
  shadowRamp(img, 420, 280, 540, 292, 0, 1, 0.35f, 0);
  b.add(line("window ledge", 428, 532, 272, 0.9f));
  // A beam across; things hang from it on cords of different lengths, each
  // ending in an S-hook, and a bare bulb, lit, its warm light on the right crate.
  woodPanel(img, rng, 200, 102, 760, 118, rgb(90, 64, 44));
  for (auto [y, xs] : {std::pair<float, std::vector<float>>{136, {400, 570}}, {154, {254, 318, 480, 636, 700}}}) {
    for (float x : xs) {
      fill(img, roundRect(x - 3, 114, x + 3, 121, 1), solid(rgb(60, 60, 64)), x - 4, 112, x + 4, 122);  // the staple in the beam
      fill(img, capsule(x, 120, x, y - 6, 0.9f), solid(rgb(170, 150, 120)), x - 2, 118, x + 2, y - 4);
      stroke(img, circle(x, y - 4, 2.6f), 1.4f, rgb(70, 70, 74), x - 5, y - 8, x + 5, y);
      fill(img, capsule(x, y - 1.5f, x, y, 1.2f), solid(rgb(70, 70, 74)), x - 2, y - 3, x + 2, y + 2);
    }
    b.add(hooks(y > 140 ? "cords from the beam" : "short cords from the beam", xs, y, 0.86f)).maxSize = kMedium;
  }
  fill(img, roundRect(738.8f, 118, 741.2f, 188, 0), solid(rgb(40, 34, 30)), 736, 116, 744, 190);
  glow(img, 740, 204, 160, {1, 0.85f, 0.55f, 0.2f});
  fill(img, roundRect(734, 186, 746, 196, 2), solid(rgb(70, 64, 58)), 732, 184, 748, 198);
  fill(img, circle(740, 205, 10), radial(737, 201, 12, rgb(255, 252, 230), rgb(255, 214, 130)), 728, 194, 752, 216);
  floorBoards(img, rng, 442, rgb(134, 98, 66));
  // A cobweb spun across the corner between the beam and the roof: one big
  // web alone belongs there.
  Surface& corner = b.add(wallArea("corner by the beam", 146, 238, 150, 156, 0.95f));
  corner.minSize = corner.maxSize = kLarge;
  // A hat stand behind the left crate, its pegs over it.
  const Color stand = rgb(120, 84, 54);
  fillSoft(img, roundRect(212, 214, 222, 360, 4), {0, 0, 0, 0.3f}, 6, 200, 204, 236, 366);
  fill(img, roundRect(209, 204, 217, 360, 3), linear(209, 0, lighter(stand, 0.25f), 217, 0, darker(stand, 0.3f)), 206, 196, 220, 362);
  fill(img, circle(213, 202, 7), radial(211, 199, 8, lighter(stand, 0.35f), darker(stand, 0.2f)), 204, 193, 222, 211);
  for (auto [px, py] : {std::pair<float, float>{186, 230}, {240, 230}}) {  // its two arms, a knob on each
    fill(img, capsule(213, py - 16, px, py, 3), linear(0, py - 18, lighter(stand, 0.2f), 0, py + 3, darker(stand, 0.3f)), std::min(213.f, px) - 4, py - 20,
         std::max(213.f, px) + 4, py + 4);
    fill(img, circle(px, py, 4), solid(lighter(stand, 0.15f)), px - 5, py - 5, px + 5, py + 5);
  }
  Surface& pegs = b.add(hooks("hat stand", {186, 240}, 234, 0.9f));  // for hats and scarves alone
  pegs.maxSize = kMedium;
  pegs.sells = kClothes;
  crate(img, rng, 40, 350, 230, 450);
  crate(img, rng, 728, 332, 920, 450);
  crate(img, rng, 58, 296, 150, 350);  // a smaller one on it
  b.add(line("crate on the crate", 66, 142, 295, 0.94f));
  b.add(line("left crate", 156, 220, 349, 0.96f));
  b.add(line("right crate", 738, 910, 331, 0.96f));
  // A shelf on brackets under the right slope.
  for (float x : {772.f, 860.f}) fill(img, polygon({{x - 3, 246}, {x + 3, 246}, {x + 3, 272}}), solid(rgb(80, 58, 40)), x - 4, 244, x + 4, 274);
  woodPanel(img, rng, 752, 238, 880, 248, rgb(116, 84, 56));
  shadowRamp(img, 752, 248, 880, 262, 0, 1, 0.35f, 0);
  b.add(line("shelf under the slope", 762, 870, 240, 0.88f));
  // Nails in the planks over the chest of drawers: what hangs on a wall
  // hangs there; a shelf on brackets under them.
  for (float x : {300.f, 362.f}) {
    fill(img, circle(x + 1, 199, 3), solid({0, 0, 0, 0.35f}), x - 4, 194, x + 6, 204);
    fill(img, circle(x, 198, 2.6f), radial(x - 1, 197, 3, rgb(200, 200, 200), rgb(80, 80, 84)), x - 3, 195, x + 3, 201);
  }
  Surface& nails = b.add(hooks("nails in the wall", {300, 362}, 200, 0.88f));
  nails.accepts = kWall;
  nails.maxSize = kMedium;
  for (float x : {262.f, 384.f}) fill(img, polygon({{x - 3, 318}, {x + 3, 318}, {x + 3, 344}}), solid(rgb(80, 58, 40)), x - 4, 316, x + 4, 346);
  woodPanel(img, rng, 244, 310, 402, 320, rgb(116, 84, 56));
  shadowRamp(img, 244, 320, 402, 334, 0, 1, 0.35f, 0);
  b.add(line("wall shelf", 252, 396, 312, 0.9f));
  // An old shelf unit, three shelves and its foot.
  woodPanel(img, rng, 586, 236, 716, 440, rgb(96, 68, 46), true);
  fill(img, roundRect(596, 244, 706, 432, 2), solid(rgb(50, 36, 26)), 590, 240, 712, 436);
  for (float y : {300.f, 366.f, 432.f}) woodPanel(img, rng, 590, y - 6, 712, y + 4, rgb(116, 84, 56));
  for (float y : {294.f, 360.f}) frontRail(b.front, 592, 710, y, rgb(150, 120, 80));
  b.add(line("top of the shelf unit", 596, 704, 236, 0.9f));
  b.add(line("old shelf", 600, 702, 294, 0.9f));
  b.add(line("old shelf low", 600, 702, 360, 0.92f));
  b.add(line("old shelf bottom", 600, 702, 426, 0.94f));
  // The trunk, open, its lid up against the wall: things stand in it behind its front.
  const Color leather = rgb(144, 62, 42), brass = rgb(210, 176, 90);
  fillSoft(img, roundRect(340, 494, 630, 504, 3), {0, 0, 0, 0.4f}, 8, 330, 490, 640, 510);
  fill(img, polygon({{346, 390}, {614, 390}, {626, 318}, {334, 318}}), linear(0, 318, rgb(120, 52, 36), 0, 390, rgb(80, 32, 24)), 330, 316, 630, 392);
  fill(img, polygon({{356, 384}, {604, 384}, {612, 326}, {348, 326}}), linear(0, 326, rgb(196, 170, 130), 0, 384, rgb(140, 116, 84)), 344, 324, 616, 386);
  for (float x = 364; x < 600; x += 22)  // the lid's faded paper lining
    fill(img, polygon({{x, 384}, {x + 8, 384}, {x + 9.5f, 326}, {x + 1.5f, 326}}), solid(withAlpha(rgb(120, 90, 70), 0.18f)), x - 2, 324, x + 12, 386);
  for (float x : {334.f, 612.f}) fill(img, roundRect(x, 318, x + 14, 332, 3), solid(brass), x - 1, 317, x + 15, 333);
  fill(img, roundRect(344, 388, 616, 404, 2), linear(0, 388, rgb(30, 16, 12), 0, 404, rgb(60, 30, 22)), 342, 386, 618, 406);  // the dark inside
  b.add(top("open trunk", 358, 602, 402, 408, 0.98f, 1.0f)).accepts = kShelf | kGround;
  b.surfaces.back().upright = true;
  // Its front: the rim and the top of the front stand before what is in it,
  // lower down it is the picture (small things lie on the floor before it).
  for (Image* layer : {&img, &b.front}) {
    const float bottom = layer == &img ? 500 : 420;
    fill(*layer, roundRect(340, 402, 620, bottom, layer == &img ? 12 : 0), linear(0, 402, leather, 0, 500, rgb(92, 36, 26)), 338, 400, 622, bottom + 2);
    texture(*layer, 340, 402, 620, bottom, 0.05f, 6, 73);
    for (float x : {370.f, 580.f}) fill(*layer, roundRect(x, 402, x + 14, bottom, 2), solid(rgb(200, 170, 80)), x, 402, x + 14, bottom);
    fill(*layer, roundRect(334, 396, 626, 410, 6), linear(0, 396, lighter(leather, 0.15f), 0, 410, rgb(110, 46, 32)), 330, 394, 630, 412);
    for (float x : {340.f, 606.f}) fill(*layer, roundRect(x, 404, x + 14, 418, 3), solid(brass), x - 1, 403, x + 15, 419);  // brass corners
  }
  for (float x : {340.f, 606.f}) fill(img, roundRect(x, 486, x + 14, 500, 3), solid(brass), x - 1, 485, x + 15, 501);
  fill(img, roundRect(468, 424, 492, 452, 4), linear(468, 0, rgb(236, 206, 120), 492, 0, rgb(150, 116, 50)), 466, 422, 494, 454);  // the lock
  fill(img, circle(480, 440, 3), solid(rgb(40, 30, 20)), 476, 436, 484, 444);
  b.add(floorArea("floor before the trunk", 352, 608, 506, 527, 1.08f, 1.12f)).maxSize = kSmall;
  // An old chest of drawers by the left crate.
  fill(img, polygon({{236, 356}, {336, 356}, {340, 366}, {232, 366}}), solid(rgb(120, 84, 56)), 230, 354, 342, 368);
  cabinetFront(img, rng, 234, 366, 338, 452, rgb(112, 78, 52));
  b.add(top("chest of drawers", 242, 330, 358, 364, 0.96f, 0.98f));
  // Its top drawer pulled out, things left in it.
  openBox(img, b.front, rng, 240, 332, 392, 420, rgb(126, 90, 60), false);
  b.add(inBox("open drawer", 240, 332, 392, 0.98f));
  for (int side = 0; side < 2; ++side) {  // cobwebs in the corners
    const float cx = side ? kW - 1.f : 0.f;
    for (int r = 1; r <= 4; ++r) stroke(img, circle(cx, 96, r * 26.f), 1, {1, 1, 1, 0.22f}, cx - 120, 96, cx + 120, 210);
  }
  // Dust in the moonlight.
  for (int i = 0; i < 50; ++i) {
    const float t = rng.uniform(0, 1), y = 260 + t * 280, x = 480 + rng.uniform(-1, 1) * (50 + t * 100);
    fill(img, circle(x, y, rng.uniform(0.6f, 1.4f)), solid({0.9f, 0.94f, 1, rng.uniform(0.2f, 0.5f)}), x - 2, y - 2, x + 2, y + 2);
  }
  // A rolled rug lying across the front, before the things on the floor by the crates.
  const Color weave = rgb(150, 60, 50);
  fillSoft(b.front, capsule(70, 532, 204, 532, 10), {0, 0, 0, 0.35f}, 6, 50, 518, 224, 548);
  fill(b.front, capsule(64, 521, 196, 521, 11), linear(0, 510, lighter(weave, 0.2f), 0, 532, darker(weave, 0.35f)), 50, 508, 210, 534);
  for (float x = 80; x < 180; x += 40) {  // its woven bands, and the fringe at the near end
    fill(b.front, roundRect(x, 511, x + 3, 531, 1), solid(withAlpha(rgb(220, 180, 100), 0.35f)), x, 510, x + 3, 532);
    fill(b.front, roundRect(x + 14, 511, x + 26, 531, 2), solid(withAlpha(rgb(60, 70, 110), 0.25f)), x + 14, 510, x + 26, 532);
  }
  for (float y = 512; y < 531; y += 3) fill(b.front, capsule(56, y, 64, y + 1, 0.7f), solid(rgb(220, 200, 160)), 52, y - 2, 66, y + 3);
  fill(b.front, circle(196, 521, 11), solid(darker(weave, 0.1f)), 184, 508, 208, 534);
  stroke(b.front, circle(196, 521, 6.5f), 1.6f, rgb(220, 180, 100), 186, 510, 206, 532);
  stroke(b.front, circle(196, 521, 2.5f), 1.4f, rgb(220, 180, 100), 190, 514, 202, 528);
  // An armchair under a dust sheet on the right, its folds catching the bulb's light.
  fillSoft(img, ellipse(830, 522, 96, 10), {0, 0, 0, 0.45f}, 8, 720, 506, 940, 540);
  fill(img, polygon({{748, 522}, {742, 452}, {764, 440}, {776, 378}, {800, 364}, {860, 364}, {884, 378}, {894, 440}, {918, 452}, {912, 522}}),
       linear(744, 0, rgb(244, 240, 230), 916, 0, rgb(178, 172, 164)), 738, 362, 920, 524);
  fill(img, polygon({{764, 446}, {894, 446}, {884, 470}, {774, 470}}), solid({0.3f, 0.28f, 0.26f, 0.16f}), 760, 444, 898, 472);  // the seat's edge
  for (float x : {780.f, 818.f, 860.f, 896.f})
    fill(img, polygon({{x, 470}, {x + 6, 470}, {x + 10, 522}, {x - 4, 522}}), solid({0.3f, 0.28f, 0.26f, 0.18f}), x - 6, 468, x + 12, 524);
  texture(img, 744, 364, 916, 522, 0.04f, 5, 77);
  b.add(top("armchair seat", 772, 890, 446, 452, 1.0f, 1.02f)).maxSize = kMedium;  // things put down on it
  // An open crate on the floor in front of the chest of drawers, odds and
  // ends in it; the big things stand on the floor either side of it and of
  // the trunk.
  openBox(img, b.front, rng, 214, 334, 472, 520, rgb(160, 118, 76), false);
  b.add(inBox("floor crate", 214, 334, 472, 1.06f));
  for (auto [name, x0, x1] : {std::tuple<const char*, float, float>{"floor by the crates", 40, 206}, {"floor by the shelf", 616, 740}}) {
    Surface& floor = b.add(floorArea(name, x0, x1, 470, 527, 1.02f, 1.1f));
    floor.minSize = floor.maxSize = kLarge;
  }
  b.decoys = 44;
  // A moth at the window, and a twinkle: nothing else is in the air.
  b.add(air("window glass", 420, 540, 214, 246)).accepts = 0;
  b.decor = {{{D::Sparkle, 0, K::Air}, {D::Flap, 0x1F98B, K::Air}}};
  return b;
}

// A terracotta pot standing on y, its rim at y - h: its opening, with soil
// in it, goes into the picture, its body and the rim's near half into the
// front layer, in front of what grows in it.
void flowerPot(Image& img, Image& front, float cx, float y, float w, float h, Color clay) {
  const float rim = y - h + 5;
  fill(img, ellipse(cx, rim, w * 0.5f, 6), solid(darker(clay, 0.1f)), cx - w, rim - 8, cx + w, rim + 8);
  fill(img, ellipse(cx, rim, w * 0.42f, 4), solid(rgb(70, 48, 34)), cx - w, rim - 6, cx + w, rim + 6);
  fillSoft(front, ellipse(cx + 4, y, w * 0.5f, 4), {0, 0, 0, 0.3f}, 4, cx - w, y - 8, cx + w, y + 8);
  fill(front, polygon({{cx - w * 0.42f, rim + 4}, {cx + w * 0.42f, rim + 4}, {cx + w * 0.32f, y}, {cx - w * 0.32f, y}}),
       linear(cx - w * 0.4f, 0, lighter(clay, 0.15f), cx + w * 0.4f, 0, darker(clay, 0.3f)), cx - w, rim, cx + w, y + 1);
  const Shape nearRim = [=](float x, float yy) { return std::max(ellipse(cx, rim, w * 0.5f, 6)(x, yy), rim - yy); };
  fill(front, unite(nearRim, roundRect(cx - w * 0.5f, rim, cx + w * 0.5f, rim + 7, 3)), linear(0, rim, lighter(clay, 0.2f), 0, rim + 7, darker(clay, 0.15f)),
       cx - w, rim - 1, cx + w, rim + 8);
}

Backdrop greenhouse(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = 0.3f, b.lightY = -0.95f;
  b.ambient = rgb(242, 255, 236);
  sunAndSky(img, rng, 440, rgb(140, 200, 235), rgb(220, 240, 240), 700, 130);
  hills(img, rng, 380, 30, rgb(120, 170, 110));
  // Tall plants behind the benches: broad leaves on long stalks from the floor, each with its midrib.
  for (float px = 40; px < kW; px += rng.uniform(110, 170)) {
    for (int k = 0; k < 6; ++k) {
      const float a = -1.5708f + rng.uniform(-0.9f, 0.9f), reach = rng.uniform(100, 190), len = rng.uniform(56, 86), w = len * 0.3f;
      const float tx = px + std::cos(a) * reach, ty = 440 + std::sin(a) * reach;
      fill(img, capsule(px, 440, tx, ty, 1.8f), solid(rgb(64, 112, 56)), std::min(px, tx) - 4, ty - 4, std::max(px, tx) + 4, 444);
      const float ang = a + rng.uniform(-0.6f, 0.6f), dx = std::cos(ang), dy = std::sin(ang), nx = -dy, ny = dx;
      std::vector<std::pair<float, float>> outline;
      for (int e = 0; e <= 16; ++e) {
        const float t = e <= 8 ? e / 8.f : (16 - e) / 8.f, side = e <= 8 ? 1.f : -1.f, half = w * std::sin(3.14159f * std::pow(t, 0.8f));
        outline.push_back({tx + dx * len * t + nx * half * side, ty + dy * len * t + ny * half * side});
      }
      const float ex = tx + dx * len, ey = ty + dy * len;
      const Color leaf = mix(rgb(78, 150, 76), rgb(44, 108, 58), rng.uniform(0, 1));
      fill(img, polygon(outline), linear(tx + nx * w, ty + ny * w, lighter(leaf, 0.15f), tx - nx * w, ty - ny * w, darker(leaf, 0.25f)),
           std::min(tx, ex) - w - 2, std::min(ty, ey) - w - 2, std::max(tx, ex) + w + 2, std::max(ty, ey) + w + 2);
      fill(img, capsule(tx, ty, ex, ey, 0.8f), solid(withAlpha(rgb(170, 210, 140), 0.6f)), std::min(tx, ex) - 2, std::min(ty, ey) - 2,
           std::max(tx, ex) + 2, std::max(ty, ey) + 2);
    }
  }
  // Glass panes with white frames, a roof beam with hooks.
  for (float x = 0; x <= kW; x += 120) fill(img, roundRect(x - 5, 0, x + 5, 440, 1), solid(rgb(240, 245, 245)), x - 6, 0, x + 6, 440);
  for (float y : {150.f, 300.f}) fill(img, roundRect(0, y - 4, kW, y + 4, 1), solid(rgb(240, 245, 245)), 0, y - 5, kW, y + 5);
  fill(img, roundRect(0, 0, kW, 440, 0), solid({0.8f, 1, 0.9f, 0.12f}), 0, 0, kW, 440);
  for (float x = 60; x < kW; x += 240) lightPatch(img, {{x, 100}, {x + 40, 100}, {x + 160, 440}, {x + 110, 440}}, {1, 1, 1, 0.08f}, 10);
  for (int i = 0; i < 60; ++i) {  // drops of condensation on the glass
    const float x = rng.uniform(0, kW), y = rng.uniform(110, 430), r = rng.uniform(0.8f, 2.2f);
    fill(img, circle(x, y, r), radial(x - r * 0.4f, y - r * 0.4f, r * 1.2f, {1, 1, 1, 0.55f}, {0.8f, 0.9f, 0.9f, 0.15f}), x - 3, y - 3, x + 3, y + 3);
  }
  const std::vector<float> roof = spaced(140, 820, 5);
  // Hanging baskets between the hooks, their trails of leaves.
  for (float x : {225.f, 565.f, 735.f}) {
    for (float side : {-1.f, 1.f}) fill(img, capsule(x, 112, x + side * 18, 150, 0.7f), solid(rgb(90, 80, 70)), x - 22, 110, x + 22, 152);
    for (int k = 0; k < 7; ++k) {
      const float vx = x + rng.uniform(-22, 22), vl = rng.uniform(20, 50);
      for (float t = 0; t < vl; t += 6) {
        const float lx = vx + std::sin(t * 0.2f + k) * 3, ly = 156 + t;
        fill(img, ellipse(lx, ly, 4, 2.6f), solid(mix(rgb(80, 160, 70), rgb(40, 110, 50), rng.uniform(0, 1))), lx - 5, ly - 4, lx + 5, ly + 4);
      }
    }
    fill(img, polygon({{x - 22, 148}, {x + 22, 148}, {x + 14, 166}, {x - 14, 166}}), linear(x - 22, 0, rgb(196, 120, 80), x + 22, 0, rgb(130, 70, 44)), x - 24,
         146, x + 24, 168);
    bush(img, rng, x, 146, 12, rgb(70, 150, 64));
  }
  woodPanel(img, rng, 100, 100, 860, 112, rgb(236, 236, 230));
  for (float x : roof) fill(img, capsule(x, 112, x, 122, 1.5f), solid(rgb(90, 90, 96)), x - 3, 110, x + 3, 124);
  b.add(hooks("roof beam", roof, 122));
  // A slatted shelf high on the glass for hand tools and seed packets.
  shelf(img, rng, 600, 930, 214, rgb(170, 124, 80));
  b.add(line("high shelf", 612, 918, 210, 0.9f));
  floorTiles(img, 440, rgb(196, 114, 82), rgb(162, 92, 66));
  texture(img, 0, 440, kW, kH, 0.06f, 10, 81);
  table(img, rng, 30, 930, 286, 306, 440, rgb(162, 116, 72));
  table(img, rng, 30, 930, 412, 436, 540, rgb(168, 120, 74));
  // Each bench: a row of pots along its front, and room between them behind.
  const Color clays[3] = {rgb(196, 104, 66), rgb(178, 92, 60), rgb(210, 128, 84)};
  for (int row = 0; row < 2; ++row) {
    const float y = row ? 432.f : 304.f, w = row ? 54.f : 48.f, h = row ? 34.f : 30.f;
    const std::vector<float> spots = spaced(86, 874, row ? 10 : 11);
    for (size_t i = 0; i < spots.size(); ++i) flowerPot(img, b.front, spots[i], y, w, h, clays[(i + row) % 3]);
    b.add(pots(row ? "lower pots" : "upper pots", spots, y - h + 16, row ? 1.f : 0.92f));
  }
  b.add(top("upper bench", 50, 910, 288, 296, 0.9f, 0.92f));
  b.add(top("lower bench", 50, 910, 414, 422, 0.98f, 1.0f));
  // A raised bed of soil in front, in rows, where things grow, leaves over its soil.
  soilBed(img, rng, 30, 930, 450, 508, 30);
  for (float y = 460; y < 506; y += 12) fill(img, roundRect(44, y, 916, y + 3, 1), solid({0.2f, 0.13f, 0.08f, 0.3f}), 30, y, 930, y + 4);
  for (float y : {462.f, 482.f, 502.f})  // rows of seedlings in the soil, behind what grows among them
    for (float x = 56; x < 906; x += rng.uniform(26, 44)) {
      const float h = 8 + (y - 462) * 0.15f;
      for (int k = -2; k <= 2; ++k)
        fill(img, ellipse(x + k * h * 0.45f, y - h * (0.7f - 0.12f * std::abs(k)), h * 0.32f, h * 0.5f),
             solid(mix(rgb(96, 170, 80), rgb(50, 120, 56), rng.uniform(0, 1))), x - h * 1.6f, y - h * 1.4f, x + h * 1.6f, y + 2);
    }
  for (float y : {470.f, 492.f, 512.f})
    for (float x = 50; x < 910; x += rng.uniform(40, 70)) bush(b.front, rng, x, y, 9, rgb(76, 150, 64));
  b.add(top("soil bed", 50, 910, 456, 506, 1.02f, 1.1f)).accepts = kGrow;
  b.add(air("under the glass", 60, 900, 160, 240, 0.9f));
  fill(img, roundRect(474, 306, 486, 414, 1), linear(474, 0, rgb(250, 250, 248), 486, 0, rgb(196, 200, 200)), 472, 304, 488, 416);  // the post
  b.add(wallArea("post", 454, 506, 320, 390, 0.95f));
  b.decor = {{{D::Flap, 0x1F98B, K::Air}, {D::Sway, 0x1F33B, K::Floor}}};
  return b;
}

Backdrop toyShop(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = 0.2f, b.lightY = -1;
  b.ambient = rgb(255, 244, 232);
  wallpaper(img, rng, 440, rgb(252, 222, 128), rgb(246, 152, 132), 1);
  texture(img, 0, 0, kW, 440, 0.04f, 18, 91);
  const std::vector<float> ceiling = spaced(90, 870, 12);
  bunting(img, 40, 480, 112, 26, {rgb(240, 80, 80), rgb(250, 200, 60), rgb(80, 170, 240), rgb(110, 200, 110)});
  bunting(img, 480, 920, 112, 26, {rgb(250, 200, 60), rgb(80, 170, 240), rgb(110, 200, 110), rgb(240, 80, 80)});
  woodPanel(img, rng, 40, 100, 920, 108, rgb(200, 90, 80));
  for (float x : ceiling) fill(img, capsule(x, 108, x, 118, 1.2f), solid(rgb(250, 250, 250)), x - 2, 106, x + 2, 120);
  b.add(hooks("ceiling", ceiling, 118));
  // Two shelves of cubbies, each with its own dim back, a rail across its front.
  const std::vector<float> dividers = {20, 206, 386, 574, 754, 940};
  for (float y : {238.f, 338.f}) {
    for (size_t i = 0; i + 1 < dividers.size(); ++i) {
      const float x0 = dividers[i] + 6, x1 = dividers[i + 1] - 6;
      fill(img, roundRect(x0, y - 96, x1, y, 2), solid({0.35f, 0.1f, 0.1f, 0.16f}), x0, y - 96, x1, y);
      shadowRamp(img, x0, y - 96, x1, y - 60, 0, 1, 0.3f, 0);
      b.add(line((y < 300 ? "upper cubby " : "lower cubby ") + std::to_string(i + 1), x0 + 8, x1 - 8, y - 4));
    }
    for (float x : dividers) woodPanel(img, rng, x - 6, y - 100, x + 6, y, rgb(214, 104, 92), true);
    shelf(img, rng, 14, 946, y, rgb(200, 90, 80));
    frontRail(b.front, 24, 936, y - 4, rgb(240, 236, 226));
  }
  glow(img, 480, 120, 300, {1, 0.95f, 0.8f, 0.18f});
  floorTiles(img, 470, rgb(250, 250, 250), rgb(90, 120, 200));
  counter(img, rng, 110, 850, 400, 420, 500, rgb(240, 200, 120), rgb(200, 90, 80));
  // An old till at the counter's right end.
  const Color brass = rgb(196, 150, 70);
  fillSoft(img, roundRect(770, 404, 846, 412, 3), {0, 0, 0, 0.35f}, 5, 764, 398, 852, 418);
  fill(img, polygon({{774, 372}, {842, 372}, {848, 410}, {768, 410}}), linear(768, 0, lighter(brass, 0.2f), 848, 0, darker(brass, 0.35f)), 764, 368, 852, 412);
  fill(img, roundRect(788, 352, 828, 372, 3), solid(darker(brass, 0.2f)), 786, 350, 830, 374);
  fill(img, roundRect(794, 356, 822, 366, 2), solid(rgb(240, 236, 210)), 792, 354, 824, 368);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) fill(img, circle(782 + c * 13.f, 384 + r * 12.f, 4), solid(rgb(250, 246, 236)), 776 + c * 13.f, 378 + r * 12.f, 788 + c * 13.f, 390 + r * 12.f);
  // A toy box on the floor in front, open, things standing in it.
  openBox(img, b.front, rng, 24, 214, 468, 534, rgb(120, 170, 220), true);
  fill(b.front, roundRect(30, 494, 208, 504, 0), solid(rgb(250, 210, 80)), 28, 492, 210, 506);  // painted on it: a band and stars
  for (float x : {62.f, 119.f, 176.f}) {
    std::vector<std::pair<float, float>> star;
    for (int k = 0; k < 10; ++k) {
      const float a = -1.5708f + k * 0.6283f, r = k % 2 ? 5.f : 12.f;
      star.push_back({x + std::cos(a) * r, 518 + std::sin(a) * r});
    }
    fill(b.front, polygon(star), solid(rgb(250, 120, 100)), x - 14, 504, x + 14, 532);
  }
  // Jars of marbles on the counter.
  for (float x : {150.f, 196.f}) {
    fillSoft(img, ellipse(x + 3, 412, 18, 4), {0, 0, 0, 0.3f}, 3, x - 20, 406, x + 24, 418);
    fill(img, roundRect(x - 16, 370, x + 16, 412, 7), solid({0.85f, 0.92f, 0.95f, 0.35f}), x - 18, 368, x + 18, 414);
    for (int k = 0; k < 14; ++k) {
      const float mx = x + rng.uniform(-11, 11), my = rng.uniform(384, 406);
      fill(img, circle(mx, my, 4), radial(mx - 1.5f, my - 1.5f, 5, rgb(255, 255, 255), rgb(rng.range(60, 250), rng.range(60, 250), rng.range(60, 250))),
           mx - 5, my - 5, mx + 5, my + 5);
    }
    fill(img, roundRect(x - 14, 364, x + 14, 372, 3), solid(rgb(200, 90, 80)), x - 16, 362, x + 16, 374);
    fill(img, roundRect(x - 10, 376, x - 6, 404, 2), solid({1, 1, 1, 0.4f}), x - 12, 374, x - 4, 406);
  }
  b.add(top("counter", 222, 756, 404, 418, 0.98f, 1.02f));
  b.add(inBox("toy box", 24, 214, 468, 1.04f));
  b.add(floorArea("floor", 20, 930, 490, 527, 1.04f, 1.12f)).keepOut = {{10, 460, 230, 540}};
  b.add(wallArea("wall", 40, 920, 252, 290, 0.9f));
  b.decor = {{{D::Sway, 0x1F98B, K::Hooks}, {D::Sparkle, 0, K::Wall}}};  // a butterfly on a string
  return b;
}

// Produce heaped in an open box up to its rim, painted (none of it a thing
// to find): two rows of round pieces (`stretch` long: potatoes, onions,
// loaves), the front row nearer, their feet behind the box's front.
void heap(Image& img, Rng& rng, float x0, float x1, float rim, Color c, float r, float stretch) {
  const float step = r * stretch * 1.7f;
  for (int row = 0; row < 2; ++row)
    for (float x = x0 + 12 + (row ? step / 2 : 0); x < x1 - 12; x += step) {
      const float y = rim - 5 + row * 6 + rng.uniform(-1.5f, 1.5f), rx = r * stretch * rng.uniform(0.85f, 1.1f), ry = r * rng.uniform(0.85f, 1.1f);
      const Color k = mix(c, darker(c, 0.3f), rng.uniform(0, 0.6f));
      const float turn = rng.uniform(-0.25f, 0.25f) * ry;
      fill(img, polygon({{x - rx, y + turn}, {x - rx * 0.7f, y - ry * 0.8f + turn}, {x, y - ry}, {x + rx * 0.7f, y - ry * 0.8f - turn}, {x + rx, y - turn},
                         {x + rx * 0.7f, y + ry * 0.8f - turn}, {x, y + ry}, {x - rx * 0.7f, y + ry * 0.8f + turn}}),
           radial(x - rx * 0.35f, y - ry * 0.45f, std::max(rx, ry) * 1.5f, lighter(k, 0.22f), darker(k, 0.4f)), x - rx - 1, y - ry - 2, x + rx + 1,
           y + ry + 2);
    }
}

// Straw packed in an open box to its rim, for what stands in it upright (bottles).
void straw(Image& img, Rng& rng, float x0, float x1, float rim) {
  for (int k = 0; k < static_cast<int>((x1 - x0) * 0.9f); ++k) {
    const float x = rng.uniform(x0 + 10, x1 - 10), y = rim - rng.uniform(-4, 7), dx = rng.uniform(-9, 9), dy = rng.uniform(-3, 3);
    fill(img, capsule(x, y, x + dx, y + dy, 0.8f), solid(mix(rgb(226, 196, 120), rgb(170, 130, 70), rng.uniform(0, 1))), x - 11, y - 5, x + 11, y + 5);
  }
}

// A flat tray with a low lip, its lip in the front layer over the feet of what lies on it.
void tray(Image& img, Image& front, float x0, float x1, float y, Color c) {
  fillSoft(img, roundRect(x0 + 2, y - 2, x1 + 6, y + 6, 2), {0, 0, 0, 0.35f}, 4, x0 - 4, y - 6, x1 + 12, y + 12);
  fill(img, roundRect(x0, y - 6, x1, y + 2, 2), solid(darker(c, 0.3f)), x0 - 1, y - 7, x1 + 1, y + 3);
  fill(front, roundRect(x0 - 2, y - 3, x1 + 2, y + 3, 2), linear(0, y - 3, lighter(c, 0.2f), 0, y + 3, darker(c, 0.25f)), x0 - 3, y - 4, x1 + 3, y + 4);
}

// A shop's weighing scale standing on a counter at `floor`: its body with a
// dial, and on top the brass pan at `pan`, its near rim in the front layer.
void weighingScale(Image& img, Image& front, float cx, float pan, float floor, Color enamel) {
  fillSoft(img, roundRect(cx - 30, floor - 5, cx + 36, floor + 4, 3), {0, 0, 0, 0.4f}, 5, cx - 36, floor - 10, cx + 44, floor + 10);
  fill(img, polygon({{cx - 22, pan + 12}, {cx + 22, pan + 12}, {cx + 30, floor}, {cx - 30, floor}}),
       linear(cx - 30, 0, lighter(enamel, 0.2f), cx + 30, 0, darker(enamel, 0.35f)), cx - 31, pan + 11, cx + 31, floor + 1);
  const float dy = (pan + 12 + floor) / 2 + 2;
  fill(img, circle(cx, dy, 11), solid(rgb(246, 240, 226)), cx - 12, dy - 12, cx + 12, dy + 12);
  stroke(img, circle(cx, dy, 11), 1.5f, darker(enamel, 0.5f), cx - 14, dy - 14, cx + 14, dy + 14);
  fill(img, capsule(cx, dy, cx + 5, dy - 8, 0.8f), solid(rgb(40, 36, 34)), cx - 2, dy - 10, cx + 7, dy + 2);
  fill(img, roundRect(cx - 3, pan + 2, cx + 3, pan + 13, 1), solid(rgb(120, 110, 90)), cx - 4, pan, cx + 4, pan + 14);
  const Color brass = rgb(214, 176, 92);
  fill(img, ellipse(cx, pan, 40, 7), linear(0, pan - 7, darker(brass, 0.35f), 0, pan + 7, brass), cx - 41, pan - 8, cx + 41, pan + 8);
  fill(front, polygon({{cx - 42, pan - 1}, {cx + 42, pan - 1}, {cx + 34, pan + 5}, {cx - 34, pan + 5}}),
       linear(cx - 42, 0, lighter(brass, 0.3f), cx + 42, 0, darker(brass, 0.3f)), cx - 43, pan - 2, cx + 43, pan + 6);
}

// A little chalked price card on a stick, stuck in the front of a crate or basket (in the front layer).
void priceCard(Image& front, float x, float y) {
  fill(front, roundRect(x - 0.8f, y, x + 0.8f, y + 12, 0), solid(rgb(150, 120, 80)), x - 2, y, x + 2, y + 12);
  fill(front, roundRect(x - 10, y - 12, x + 10, y + 1, 2), solid(rgb(40, 46, 42)), x - 11, y - 13, x + 11, y + 2);
  stroke(front, roundRect(x - 10, y - 12, x + 10, y + 1, 2), 1.2f, rgb(170, 130, 80), x - 12, y - 14, x + 12, y + 3);
  fill(front, capsule(x - 5, y - 6, x + 5, y - 6, 1), solid({1, 1, 1, 0.8f}), x - 7, y - 8, x + 7, y - 4);
}

// A cash box on a counter, its lid at `lid` (a note lies on it).
void cashBox(Image& img, float x0, float x1, float lid, float floor) {
  fillSoft(img, roundRect(x0 + 4, floor - 4, x1 + 8, floor + 4, 2), {0, 0, 0, 0.4f}, 4, x0, floor - 8, x1 + 12, floor + 8);
  fill(img, roundRect(x0, lid, x1, floor, 3), linear(x0, 0, rgb(70, 120, 96), x1, 0, rgb(34, 64, 50)), x0 - 1, lid - 1, x1 + 1, floor + 1);
  fill(img, roundRect(x0 - 2, lid - 2, x1 + 2, lid + 5, 2), solid(rgb(90, 146, 118)), x0 - 3, lid - 3, x1 + 3, lid + 6);
  fill(img, roundRect((x0 + x1) / 2 - 6, lid + 11, (x0 + x1) / 2 + 6, lid + 17, 1), solid(rgb(210, 190, 120)), x0, lid, x1, floor);
}

Backdrop market(Rng& rng, float scale) {
  Backdrop b(scale);
  Image& img = b.img;
  b.lightX = -0.6f, b.lightY = -0.8f;
  b.ambient = rgb(255, 244, 222);
  b.decoys = 48;  // goods set out by kind, not heaped into piles
  sunAndSky(img, rng, 300, rgb(90, 160, 230), rgb(200, 230, 250), 120, 100);
  // House fronts along the square.
  for (float x = 0; x < kW;) {
    const float w = rng.uniform(110, 170), h = rng.uniform(150, 230);
    const Color c = mix(rgb(rng.range(150, 250), rng.range(120, 220), rng.range(90, 200)), rgb(230, 210, 180), 0.3f);
    fill(img, roundRect(x, 326 - h, x + w, 336, 0), linear(0, 326 - h, c, 0, 336, darker(c, 0.15f)), x, 326 - h, x + w, 336);
    texture(img, x, 326 - h, x + w, 336, 0.06f, 12, static_cast<std::uint32_t>(x) + 101);
    fill(img, polygon({{x - 6, 326 - h}, {x + w / 2, 326 - h - 40}, {x + w + 6, 326 - h}}), solid(rgb(150, 70, 55)), x - 8, 326 - h - 42, x + w + 8, 328 - h);
    for (float wy = 326 - h + 30; wy < 286; wy += 60)
      for (float wx = x + 18; wx < x + w - 36; wx += 48) {  // windows with shutters and a sill
        fill(img, roundRect(wx, wy, wx + 26, wy + 34, 3), linear(0, wy, rgb(70, 96, 126), 0, wy + 34, rgb(110, 140, 170)), wx, wy, wx + 26, wy + 34);
        fill(img, roundRect(wx + 12, wy, wx + 14, wy + 34, 0), solid(withAlpha(rgb(240, 236, 226), 0.8f)), wx, wy, wx + 26, wy + 34);
        for (float sx : {wx - 7, wx + 27}) fill(img, roundRect(sx, wy, sx + 6, wy + 34, 1), solid(mix(rgb(60, 120, 90), c, 0.25f)), sx - 1, wy - 1, sx + 7, wy + 35);
        fill(img, roundRect(wx - 3, wy + 33, wx + 29, wy + 37, 1), solid(rgb(230, 222, 206)), wx - 4, wy + 32, wx + 30, wy + 38);
      }
    x += w + 4;
  }
  bunting(img, -10, 480, 112, 40, {rgb(240, 80, 80), rgb(250, 250, 245), rgb(80, 150, 220)});
  bunting(img, 480, 970, 112, 40, {rgb(80, 150, 220), rgb(250, 250, 245), rgb(240, 80, 80)});
  verticalGradient(img, 336, kH, rgb(172, 162, 150), rgb(130, 120, 110));
  for (float y = 344; y < kH; y += 16 + (y - 344) * 0.06f)
    for (float cx = std::fmod(y * 1.7f, 30.f) - 30; cx < kW; cx += 30)
      fill(img, roundRect(cx, y, cx + 26, y + 12 + (y - 344) * 0.04f, 5), solid(withAlpha(rgb(196, 186, 176), 0.55f)), cx, y, cx + 26, y + 24);
  texture(img, 0, 336, kW, kH, 0.08f, 6, 102);
  // Two stalls, each selling its own goods: fruit and vegetables on the left
  // (baskets, crates and a scale), bread, sweets and the deli on the right
  // (bread baskets, trays on a step and on the counter, the cash box).
  const Color wicker = rgb(196, 156, 96), pine = rgb(190, 140, 85), board = rgb(206, 170, 120);
  for (int s = 0; s < 2; ++s) {
    const float x0 = s ? 496.f : 24.f, x1 = s ? 936.f : 436.f;  // the deli's wider: it has more to set out
    const std::string side = s ? "right " : "left ";
    for (float px : {x0 + 10, x1 - 20}) fill(img, roundRect(px, 170, px + 10, 470, 2), solid(rgb(110, 80, 50)), px, 170, px + 10, 470);
    awning(img, x0 - 10, x1 + 10, 202, s ? rgb(60, 130, 200) : rgb(220, 60, 60), rgb(250, 250, 245));
    // By each post a hook on a cord from the awning, clear of the baskets:
    // bananas, grapes and strings of garlic at the greengrocer's, with a
    // second hook on a nail lower down; a joint of meat and the order slips
    // at the deli, whose trays reach to its posts.
    const std::vector<float> posts = {x0 + 16, x1 - 16};
    for (float x : posts) {
      fill(img, capsule(x, 208, x, 244, 1.1f), solid(rgb(214, 194, 150)), x - 3, 206, x + 3, 246);  // pale rope on the dark post
      fill(img, ring(x, 248, 3, 1.6f), solid(rgb(70, 70, 70)), x - 5, 243, x + 5, 253);
      if (s) continue;
      fill(img, circle(x, 297, 2.2f), solid(rgb(60, 60, 60)), x - 3, 294, x + 3, 300);
      fill(img, ring(x, 302, 3, 1.6f), solid(rgb(70, 70, 70)), x - 5, 297, x + 5, 307);
    }
    b.add(hooks(side + "awning hooks", posts, 250)).sells = s ? kDeli | kMoney : kProduce;
    if (!s) b.add(hooks(side + "post hooks", posts, 304)).sells = kProduce;
    // The back shelf: baskets heaped with potatoes, or with loaves, and a
    // tray between them. Farther back, smaller.
    shelf(img, rng, x0 + 24, x1 - 24, 274, rgb(150, 105, 65));
    const std::array<std::array<float, 3>, 3> baskets = {{{x0 + 40, x0 + 146, 252}, {x0 + 156, x0 + 264, 248}, {x0 + 274, x1 - 40, 254}}};
    for (size_t k = 0; k < baskets.size(); ++k) {
      const auto [bx0, bx1, rim] = baskets[s ? baskets.size() - 1 - k : k];
      const float l = s ? x0 + x1 - bx1 : bx0, r = s ? x0 + x1 - bx0 : bx1;
      if (k == 1) {  // berries in punnets; sweets and biscuits
        tray(img, b.front, l, r, 271, wicker);
        b.add(line(side + "shelf tray", l + 8, r - 8, 272, 0.94f)).sells = s ? kSweets : kProduce;
        continue;
      }
      openBox(img, b.front, rng, l, r, rim, 274, wicker, false);
      priceCard(b.front, s ? l + 14 : r - 14, rim + 10);
      if (s) heap(img, rng, l, r, rim, rgb(196, 136, 72), 7, 1.7f);  // loaves
      else heap(img, rng, l, r, rim, rgb(176, 136, 92), 7, 1.2f);  // potatoes
      Surface& in = b.add(inBox(side + "shelf basket " + std::to_string(k + 1), l, r, rim, 0.94f));
      in.y0 = rim + (s ? 4 : 6), in.y1 = rim + (s ? 9 : 12), in.backScale = 0.9f, in.sells = s ? kBakery | kSweets : kProduce;  // sunk into the heap
    }
    counter(img, rng, x0, x1, 362, 382, 470, rgb(190, 140, 90), rgb(150, 105, 65));
    if (s == 0) {  // an open crate heaped with potatoes, a low tray for berries, and the scale
      openBox(img, b.front, rng, x0 + 40, x0 + 176, 340, 374, pine, false);
      heap(img, rng, x0 + 40, x0 + 176, 340, rgb(170, 128, 84), 8, 1.2f);
      priceCard(b.front, x0 + 160, 354);
      b.add(inBox(side + "crate", x0 + 40, x0 + 176, 340, 1)).sells = kProduce;
      tray(img, b.front, x0 + 184, x0 + 302, 370, pine);
      Surface& berries = b.add(line(side + "tray", x0 + 192, x0 + 294, 371));
      berries.sells = kProduce, berries.maxSize = kTiny;
      weighingScale(img, b.front, x0 + 350, 330, 374, rgb(200, 60, 56));
      b.add(line(side + "scale", x0 + 326, x0 + 374, 331)).sells = kProduce;
    } else {  // a step along the back with trays and the cash box on it, trays in front
      fillSoft(img, roundRect(x0 + 24, 356, x1 - 20, 368, 2), {0, 0, 0, 0.35f}, 6, x0 + 14, 350, x1 - 10, 374);
      woodPanel(img, rng, x0 + 24, 334, x1 - 24, 366, rgb(160, 112, 70));
      fill(img, roundRect(x0 + 22, 330, x1 - 22, 337, 2), linear(0, 330, rgb(214, 170, 116), 0, 337, rgb(150, 106, 66)), x0 + 20, 328, x1 - 20, 339);
      for (const auto& [l, r] : {std::pair{x0 + 46, x0 + 196}, std::pair{x0 + 206, x1 - 104}}) {
        tray(img, b.front, l, r, 333, board);
        b.add(line(side + "step tray " + (l < x0 + 100 ? "1" : "2"), l + 4, r - 4, 334, 0.98f)).sells = kDeli;
      }
      cashBox(img, x1 - 96, x1 - 50, 306, 334);
      b.add(line(side + "cash box", x1 - 92, x1 - 54, 306, 0.98f)).sells = kMoney;
      for (const auto& [l, r] : {std::pair{x0 + 26, x0 + 214}, std::pair{x0 + 224, x1 - 26}}) {
        tray(img, b.front, l, r, 375, board);
        b.add(line(side + "counter tray " + (l < x0 + 100 ? "1" : "2"), l + 4, r - 4, 376, 1.02f)).sells = kDeli;
      }
    }
    // A cloth hung over the stall's front, striped in the awning's colours, its hem scalloped.
    const Color cloth = s ? rgb(70, 140, 210) : rgb(220, 70, 66);
    for (float x = x0 - 4; x < x1 + 4; x += 30) {
      const Color c = static_cast<int>((x - x0) / 30) % 2 ? cloth : rgb(248, 244, 236);
      fill(img, roundRect(x, 394, std::min(x + 30, x1 + 4), 458, 0), linear(0, 394, c, 0, 458, darker(c, 0.22f)), x, 394, x + 30, 458);
      fill(img, circle(x + 15, 458, 15), solid(darker(c, 0.22f)), x, 456, x + 30, 474);
    }
    for (float x = x0 + 4; x < x1; x += 56)
      fill(img, roundRect(x, 396, x + 18, 470, 9), solid({0, 0, 0, 0.1f}), x, 394, x + 18, 472);  // folds
  }
  // A lamp post between the stalls, a slate of prices on each stall's cloth.
  const float lx = 466;
  fill(img, roundRect(lx - 6, 150, lx + 6, 470, 3), linear(lx - 6, 0, rgb(60, 70, 66), lx + 6, 0, rgb(30, 34, 32)), lx - 10, 146, lx + 10, 472);
  fill(img, roundRect(lx - 12, 462, lx + 12, 474, 3), solid(rgb(40, 44, 42)), lx - 14, 460, lx + 14, 476);
  const std::vector<std::pair<float, float>> lantern = {{lx - 12, 132}, {lx + 12, 132}, {lx + 16, 150}, {lx - 16, 150}};
  fill(img, polygon(lantern), solid(rgb(250, 236, 180)), lx - 18, 130, lx + 18, 152);
  stroke(img, polygon(lantern), 2.5f, rgb(40, 44, 42), lx - 20, 128, lx + 20, 154);
  fill(img, polygon({{lx - 18, 132}, {lx + 18, 132}, {lx, 118}}), solid(rgb(40, 44, 42)), lx - 20, 116, lx + 20, 134);
  fillSoft(img, ellipse(lx + 10, 472, 22, 5), {0, 0, 0, 0.3f}, 4, lx - 16, 464, lx + 36, 480);
  for (float x : {150.f, 330.f, 630.f, 810.f}) {
    fill(img, roundRect(x - 2, 400, x + 50, 436, 3), solid(rgb(150, 106, 66)), x - 4, 398, x + 52, 438);
    fill(img, roundRect(x + 2, 404, x + 46, 432, 2), solid(rgb(44, 50, 46)), x, 402, x + 48, 434);
    for (int k = 0; k < 3; ++k) {
      const float y = 410 + k * 8.f, w = rng.uniform(18, 34);
      fill(img, capsule(x + 7, y, x + 7 + w, y + rng.uniform(-1, 1), 1), solid({1, 1, 1, 0.7f}), x + 4, y - 3, x + 44, y + 3);
    }
  }
  // On the cobbles in front: a crate of produce before the greengrocer's, a
  // crate of drinks packed in straw before the deli, two barrels with a
  // board on each (drinks; sweets and drinks), a sack of potatoes, and the
  // place by the lamp post where a trolley stands; bags between.
  openBox(img, b.front, rng, 36, 232, 492, 540, rgb(196, 146, 90), false);
  heap(img, rng, 36, 232, 492, rgb(170, 128, 84), 9, 1.2f);
  priceCard(b.front, 214, 508);
  b.add(inBox("produce crate", 36, 232, 492, 1.04f)).sells = kProduce;
  openBox(img, b.front, rng, 728, 916, 492, 540, rgb(196, 146, 90), false);
  straw(img, rng, 728, 916, 492);
  priceCard(b.front, 746, 508);
  b.add(inBox("drinks crate", 728, 916, 492, 1.04f)).sells = kDrinks;
  sack(img, 260, 524, 26, 46, rgb(206, 180, 132));
  for (float x : {336.f, 650.f}) {
    barrel(img, rng, x, 444, 524, rgb(150, 100, 60));
    fill(img, roundRect(x - 46, 434, x + 46, 444, 3), linear(0, 434, rgb(200, 156, 104), 0, 444, rgb(140, 100, 64)), x - 48, 432, x + 48, 446);
    b.add(line(x < 480 ? "left barrel" : "right barrel", x - 38, x + 38, 438, 1.02f)).sells = x < 480 ? kDrinks : kDrinks | kSweets;
  }
  Surface& lamp = b.add(floorArea("by the lamp post", lx - 66, lx + 66, 514, 524, 0.94f, 0.96f));
  lamp.minSize = kHuge;
  Surface& square = b.add(floorArea("square", 20, 930, 496, 527, 1.04f, 1.1f));
  square.maxSize = kMedium;
  square.keepOut = {{20, 480, 290, 540}, {290, 470, 384, 540}, {lx - 70, 470, lx + 70, 540}, {600, 470, 700, 540}, {716, 480, 930, 540}};
  b.add(air("over the stalls", 60, 900, 140, 150, 0.9f));
  b.decor = {{{D::Flap, 0x1F98B, K::Air}, {D::Flap, 0x1F41D, K::Air}}};  // the hooks are for the goods
  return b;
}

using Painter = Backdrop (*)(Rng&, float);
constexpr Painter kPainters[kRooms] = {kitchen, garden, beach, workshop, library, bedroom, attic, greenhouse, toyShop, market};

}  // namespace

Backdrop paintScene(int room, Rng& rng, float scale) { return kPainters[room - 1](rng, scale); }

}  // namespace assetgen
