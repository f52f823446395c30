#include "Scenes.h"

#include <fstream>

#include "Atlas.h"
#include "Music.h"
#include "Objects.h"
#include "Painters.h"
#include "Text.h"

namespace assetgen {

namespace {

constexpr int kW = 960, kH = 640;

// Where decoys stand: a surface from x0 to x1 whose top is at y.
struct Surface {
  float x0, x1, y;
};

struct Backdrop {
  Image img{kW, kH};
  std::vector<Surface> surfaces;
  float openTop = kBandTop;  // loose items lie below this (outdoors: below the sky)
};

// ---- backdrops ---------------------------------------------------------------

void cabinetFront(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color body, Color top) {
  fillSoft(img, roundRect(x0 + 6, y1 - 6, x1 + 6, y1 + 12, 4), {0, 0, 0, 0.35f}, 10, x0, y1 - 10, x1 + 12, y1 + 20);
  fill(img, roundRect(x0, y0, x1, y1, 3), linear(0, y0, body, 0, y1, darker(body, 0.25f)), x0, y0, x1, y1);
  int doors = std::max(1, static_cast<int>((x1 - x0) / 130));
  float dw = (x1 - x0) / doors;
  for (int i = 0; i < doors; ++i) {
    float dx0 = x0 + i * dw + 8, dx1 = x0 + (i + 1) * dw - 8;
    stroke(img, roundRect(dx0, y0 + 26, dx1, y1 - 10, 4), 2.5f, darker(body, 0.3f), dx0, y0 + 26, dx1, y1 - 10);
    fill(img, roundRect(dx0 + 6, y0 + 32, dx1 - 6, y1 - 16, 3), solid(withAlpha(lighter(body, 0.2f), 0.25f)), dx0, y0, dx1, y1);
    float hx = i % 2 ? dx0 + 14 : dx1 - 14;
    fill(img, roundRect(hx - 3, y0 + 50, hx + 3, y0 + 78, 3), linear(hx - 3, 0, rgb(240, 230, 200), hx + 3, 0, rgb(150, 130, 90)),
         hx - 4, y0 + 48, hx + 4, y0 + 80);
  }
  woodPanel(img, rng, x0 - 10, y0 - 6, x1 + 10, y0 + 14, top);
  fill(img, roundRect(x0 - 10, y0 + 10, x1 + 10, y0 + 18, 2), solid(darker(top, 0.35f)), x0 - 10, y0 + 8, x1 + 10, y0 + 18);
}

void bookcase(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color wood, std::vector<Surface>& surfaces) {
  fillSoft(img, roundRect(x0 + 8, y0 + 8, x1 + 8, y1 + 8, 4), {0, 0, 0, 0.4f}, 12, x0, y0, x1 + 20, y1 + 20);
  woodPanel(img, rng, x0, y0, x1, y1, wood, true);
  fill(img, roundRect(x0 + 12, y0 + 12, x1 - 12, y1 - 12, 2), solid(darker(wood, 0.55f)), x0, y0, x1, y1);
  int rows = std::max(2, static_cast<int>((y1 - y0) / 95));
  float rh = (y1 - y0 - 24) / rows;
  for (int r = 0; r < rows; ++r) {
    float base = y0 + 12 + (r + 1) * rh;
    float x = x0 + 14;
    while (x < x1 - 30) {
      float bw = rng.uniform(9, 20), bh = rh * rng.uniform(0.55f, 0.85f);
      if (rng.chance(0.25f)) {  // a gap where decoys can stand
        x += rng.uniform(30, 70);
        continue;
      }
      Color c = mix(rgb(rng.range(60, 200), rng.range(30, 140), rng.range(30, 120)), wood, 0.2f);
      fill(img, roundRect(x, base - bh, x + bw, base - 6, 1.5f), linear(x, 0, lighter(c, 0.15f), x + bw, 0, darker(c, 0.3f)),
           x, base - bh, x + bw, base);
      fill(img, roundRect(x, base - bh + 8, x + bw, base - bh + 11, 0), solid(withAlpha(rgb(230, 200, 120), 0.7f)), x, base - bh, x + bw, base);
      x += bw + 1;
    }
    woodPanel(img, rng, x0 + 8, base - 8, x1 - 8, base + 4, lighter(wood, 0.1f));
    if (base - 8 > kBandTop + 40 && base - 8 < kBandBottom) surfaces.push_back({x0 + 20, x1 - 20, base - 8});
  }
}

void sunAndSky(Image& img, Rng& rng, float horizon, Color top, Color bottom, float sunX, float sunY) {
  verticalGradient(img, 0, horizon + 4, top, bottom);
  glow(img, sunX, sunY, 160, {1, 0.95f, 0.75f, 0.45f});
  fill(img, circle(sunX, sunY, 38), radial(sunX - 10, sunY - 10, 48, rgb(255, 252, 220), rgb(255, 214, 110)), sunX - 40, sunY - 40, sunX + 40, sunY + 40);
  clouds(img, rng, 6, horizon * 0.25f, horizon * 0.7f, 0.85f);
}

void grassTufts(Image& img, Rng& rng, float y0, float y1, int count, Color c) {
  for (int i = 0; i < count; ++i) {
    float x = rng.uniform(0, kW), y = rng.uniform(y0, y1), h = rng.uniform(8, 18);
    for (int k = -2; k <= 2; ++k)
      fill(img, capsule(x, y, x + k * 3 + rng.uniform(-2, 2), y - h, 1.2f), solid(withAlpha(mix(c, rgb(40, 80, 30), rng.uniform(0, 0.5f)), 0.8f)),
           x - 12, y - h - 2, x + 12, y + 2);
  }
}

void bush(Image& img, Rng& rng, float cx, float cy, float r, Color c) {
  for (int i = 0; i < 7; ++i) {
    float bx = cx + rng.uniform(-r, r), by = cy + rng.uniform(-r * 0.4f, r * 0.2f), br = r * rng.uniform(0.45f, 0.7f);
    fill(img, circle(bx, by, br), radial(bx - br * 0.3f, by - br * 0.4f, br * 1.3f, lighter(c, 0.25f), darker(c, 0.3f)), bx - br, by - br, bx + br, by + br);
  }
}

void tree(Image& img, Rng& rng, float x, float groundY, float height) {
  fill(img, polygon({{x - 22, groundY}, {x + 22, groundY}, {x + 12, groundY - height * 0.55f}, {x - 12, groundY - height * 0.55f}}),
       linear(x - 22, 0, rgb(120, 80, 50), x + 22, 0, rgb(70, 45, 30)), x - 24, groundY - height, x + 24, groundY);
  for (int i = 0; i < 9; ++i) {
    float cx = x + rng.uniform(-height * 0.3f, height * 0.3f), cy = groundY - height * rng.uniform(0.55f, 0.9f), r = height * rng.uniform(0.16f, 0.24f);
    fill(img, circle(cx, cy, r), radial(cx - r * 0.4f, cy - r * 0.5f, r * 1.4f, rgb(120, 190, 80), rgb(40, 100, 45)), cx - r, cy - r, cx + r, cy + r);
  }
}

void awning(Image& img, float x0, float x1, float y, Color a, Color b) {
  int stripes = static_cast<int>((x1 - x0) / 30);
  float sw = (x1 - x0) / stripes;
  for (int i = 0; i < stripes; ++i) {
    float sx = x0 + i * sw;
    Color c = i % 2 ? a : b;
    fill(img, polygon({{sx + sw * 0.2f, y - 40}, {sx + sw * 0.8f + 0.5f, y - 40}, {sx + sw + 0.5f, y}, {sx, y}}),
         linear(0, y - 40, lighter(c, 0.1f), 0, y, darker(c, 0.15f)), sx, y - 42, sx + sw + 1, y + 1);
    fill(img, circle(sx + sw / 2, y, sw / 2), solid(darker(c, 0.1f)), sx, y - 2, sx + sw, y + sw / 2 + 1);
  }
  fill(img, roundRect(x0 + (x1 - x0) * 0.1f, y - 48, x1 - (x1 - x0) * 0.1f, y - 38, 3), solid(darker(a, 0.4f)), x0, y - 50, x1, y - 36);
}

void crate(Image& img, Rng& rng, float x0, float y0, float x1, float y1) {
  fillSoft(img, roundRect(x0 + 6, y1 - 4, x1 + 8, y1 + 10, 3), {0, 0, 0, 0.35f}, 8, x0, y1 - 6, x1 + 12, y1 + 16);
  for (float y = y0; y < y1 - 4; y += (y1 - y0) / 3) woodPanel(img, rng, x0, y, x1, y + (y1 - y0) / 3 - 2, rgb(190, 140, 85));
  for (float x : {x0, x1 - 10}) fill(img, roundRect(x, y0, x + 10, y1, 1), solid(rgb(140, 95, 55)), x, y0, x + 10, y1);
}

Backdrop paintKitchen(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 400, rgb(240, 228, 200), rgb(214, 196, 160), 1);
  windowView(img, rng, 370, 120, 590, 270, rgb(110, 170, 230), rgb(200, 230, 250), rgb(245, 245, 240), rgb(200, 80, 70));
  shelf(img, rng, 30, 320, 215, rgb(150, 100, 60));
  shelf(img, rng, 640, 930, 215, rgb(150, 100, 60));
  shelf(img, rng, 40, 300, 318, rgb(150, 100, 60));
  shelf(img, rng, 660, 920, 318, rgb(150, 100, 60));
  floorTiles(img, 470, rgb(230, 225, 215), rgb(150, 60, 55));
  cabinetFront(img, rng, 40, 400, 920, 520, rgb(120, 160, 150), rgb(200, 170, 120));
  // Hanging pans rail.
  fill(img, roundRect(360, 98, 600, 104, 3), solid(rgb(90, 90, 95)), 360, 96, 600, 106);
  b.surfaces = {{40, 320, 211}, {650, 925, 211}, {50, 300, 314}, {670, 915, 314}, {50, 910, 396}, {20, 940, 528}};
  return b;
}

Backdrop paintGarden(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  sunAndSky(img, rng, 300, rgb(80, 150, 225), rgb(190, 225, 245), 780, 150);
  hills(img, rng, 270, 25, rgb(120, 170, 110));
  // Picket fence.
  for (float x = -10; x < kW; x += 34) {
    fill(img, polygon({{x, 330}, {x + 24, 330}, {x + 24, 236}, {x + 12, 224}, {x, 236}}), linear(x, 0, rgb(250, 250, 245), x + 24, 0, rgb(200, 200, 195)),
         x, 220, x + 26, 332);
  }
  for (float y : {250.f, 300.f}) fill(img, roundRect(-5, y, kW + 5, y + 10, 2), solid(rgb(215, 215, 205)), 0, y, kW, y + 10);
  verticalGradient(img, 320, kH, rgb(110, 180, 80), rgb(70, 140, 50));
  // A winding path.
  fill(img, polygon({{430, 320}, {520, 320}, {640, 640}, {300, 640}}), linear(0, 320, rgb(215, 190, 150), 0, 640, rgb(190, 160, 120)), 300, 320, 640, 640);
  for (int i = 0; i < 40; ++i) {
    float t = rng.uniform(0, 1), y = 330 + t * 300, half = 45 + t * 125, x = 475 + rng.uniform(-half, half) * 0.8f + (t * 30);
    fill(img, ellipse(x, y, 8 + t * 14, 4 + t * 6), solid(rgb(170, 150, 120, 0.8f)), x - 25, y - 12, x + 25, y + 12);
  }
  tree(img, rng, 110, 360, 260);
  bush(img, rng, 280, 340, 50, rgb(70, 150, 60));
  bush(img, rng, 700, 345, 60, rgb(80, 160, 70));
  bush(img, rng, 880, 350, 55, rgb(60, 140, 60));
  // Shed.
  fill(img, roundRect(760, 200, 930, 340, 2), linear(0, 200, rgb(170, 90, 70), 0, 340, rgb(120, 60, 50)), 760, 200, 930, 340);
  fill(img, polygon({{745, 205}, {845, 140}, {945, 205}}), solid(rgb(80, 60, 55)), 740, 138, 950, 208);
  fill(img, roundRect(820, 250, 870, 340, 2), solid(rgb(90, 50, 40)), 820, 250, 870, 340);
  grassTufts(img, rng, 340, 600, 160, rgb(60, 130, 45));
  b.surfaces = {{20, 420, 400}, {560, 940, 420}, {20, 300, 480}, {620, 940, 500}, {20, 940, 528}};
  b.openTop = 200;
  return b;
}

Backdrop paintBeach(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  sunAndSky(img, rng, 240, rgb(60, 140, 220), rgb(180, 225, 250), 200, 150);
  verticalGradient(img, 236, 330, rgb(40, 120, 190), rgb(70, 190, 210));
  for (int i = 0; i < 60; ++i) {
    float x = rng.uniform(0, kW), y = rng.uniform(245, 325), w = rng.uniform(20, 60);
    fill(img, capsule(x, y, x + w, y, 1.2f), solid({1, 1, 1, 0.45f}), x - 2, y - 2, x + w + 2, y + 2);
  }
  // Sand with a wet edge and foam.
  verticalGradient(img, 330, kH, rgb(240, 215, 160), rgb(220, 185, 130));
  Shape foam = [](float x, float y) { return std::abs(y - (332 + 6 * std::sin(x * 0.03f))) - 4; };
  fill(img, foam, solid({1, 1, 1, 0.85f}), 0, 320, kW, 345);
  for (int i = 0; i < 90; ++i) {
    float x = rng.uniform(0, kW), y = rng.uniform(350, 630);
    fill(img, capsule(x, y, x + rng.uniform(20, 60), y + rng.uniform(-3, 3), 1), solid(withAlpha(rgb(200, 160, 110), 0.5f)), x - 2, y - 6, x + 64, y + 6);
  }
  // Palm tree.
  std::vector<std::pair<float, float>> trunk;
  for (int i = 0; i <= 10; ++i) trunk.push_back({860 - i * 8.f + i * i * 0.9f, 520 - i * 36.f});
  for (int i = 0; i < 10; ++i)
    fill(img, capsule(trunk[i].first, trunk[i].second, trunk[i + 1].first, trunk[i + 1].second, 16 - i * 0.6f),
         solid(i % 2 ? rgb(150, 110, 70) : rgb(125, 90, 55)), 700, 130, 960, 540);
  auto [tx, ty] = trunk.back();
  for (int k = 0; k < 7; ++k) {
    float a = -2.9f + k * 0.75f, len = 130;
    float ex = tx + std::cos(a) * len, ey = ty + std::sin(a) * len * 0.6f + 40;
    fill(img, polygon({{tx, ty}, {(tx + ex) / 2, (ty + ey) / 2 - 30}, {ex, ey}, {(tx + ex) / 2, (ty + ey) / 2 - 8}}),
         linear(tx, ty, rgb(60, 150, 60), ex, ey, rgb(30, 100, 40)), std::min(tx, ex) - 40, std::min(ty, ey) - 40, std::max(tx, ex) + 40, std::max(ty, ey) + 40);
  }
  // Towel and rocks.
  fill(img, polygon({{120, 450}, {380, 430}, {420, 510}, {150, 530}}), solid(rgb(230, 90, 90)), 110, 420, 430, 540);
  for (int s = 0; s < 4; ++s)
    fill(img, polygon({{135 + s * 70.f, 448 - s * 5.f}, {165 + s * 70.f, 446 - s * 5.f}, {195 + s * 70.f, 524 - s * 5.f}, {165 + s * 70.f, 526 - s * 5.f}}),
         solid(rgb(250, 240, 230)), 110, 420, 430, 540);
  for (int i = 0; i < 3; ++i) {
    float x = 560 + i * 60.f, y = 340 + i * 8.f;
    fill(img, ellipse(x, y, 40, 22), radial(x - 10, y - 10, 45, rgb(160, 150, 140), rgb(90, 85, 80)), x - 42, y - 24, x + 42, y + 24);
  }
  b.surfaces = {{20, 700, 360}, {420, 720, 430}, {130, 400, 480}, {20, 940, 528}};
  b.openTop = 190;
  return b;
}

Backdrop paintWorkshop(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 420, rgb(120, 85, 60), rgb(90, 60, 40), 3);
  // Pegboard with tool outlines.
  fill(img, roundRect(300, 110, 660, 330, 4), solid(rgb(200, 170, 120)), 300, 110, 660, 330);
  for (float y = 124; y < 325; y += 18)
    for (float x = 314; x < 650; x += 18) fill(img, circle(x, y, 2.5f), solid(rgb(120, 95, 60)), x - 3, y - 3, x + 3, y + 3);
  stroke(img, roundRect(300, 110, 660, 330, 4), 6, rgb(110, 80, 50), 300, 110, 660, 330);
  shelf(img, rng, 30, 270, 200, rgb(100, 75, 50));
  shelf(img, rng, 690, 930, 200, rgb(100, 75, 50));
  shelf(img, rng, 30, 270, 310, rgb(100, 75, 50));
  shelf(img, rng, 690, 930, 310, rgb(100, 75, 50));
  floorTiles(img, 470, rgb(150, 150, 150), rgb(120, 120, 125));
  // Workbench.
  woodPanel(img, rng, 60, 400, 900, 428, rgb(170, 120, 70));
  for (float x : {90.f, 860.f}) fill(img, roundRect(x - 12, 428, x + 12, 530, 2), solid(rgb(110, 75, 45)), x - 12, 428, x + 12, 530);
  fill(img, roundRect(80, 490, 880, 500, 2), solid(rgb(110, 75, 45)), 80, 488, 880, 502);
  glow(img, 480, 90, 240, {1, 0.9f, 0.6f, 0.25f});
  b.surfaces = {{40, 270, 196}, {700, 925, 196}, {40, 270, 306}, {700, 925, 306}, {70, 890, 400}, {20, 940, 528}};
  return b;
}

Backdrop paintLibrary(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 430, rgb(90, 40, 45), rgb(110, 55, 55), 0);
  bookcase(img, rng, 20, 96, 330, 440, rgb(110, 70, 40), b.surfaces);
  bookcase(img, rng, 630, 96, 940, 440, rgb(110, 70, 40), b.surfaces);
  windowView(img, rng, 400, 130, 560, 300, rgb(30, 40, 90), rgb(90, 90, 150), rgb(90, 60, 40), rgb(40, 90, 60));
  floorBoards(img, rng, 430, rgb(120, 80, 50));
  // Rug and desk.
  fill(img, ellipse(480, 560, 380, 60), solid(rgb(150, 40, 40)), 90, 490, 870, 630);
  stroke(img, ellipse(480, 560, 350, 50), 6, rgb(220, 180, 90), 120, 500, 840, 620);
  cabinetFront(img, rng, 330, 400, 630, 500, rgb(100, 60, 35), rgb(130, 85, 50));
  glow(img, 480, 360, 200, {1, 0.85f, 0.5f, 0.2f});
  b.surfaces.push_back({340, 620, 396});
  b.surfaces.push_back({20, 940, 528});
  return b;
}

Backdrop paintBedroom(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 420, rgb(200, 215, 235), rgb(185, 200, 225), 0);
  windowView(img, rng, 110, 120, 330, 290, rgb(250, 170, 120), rgb(255, 220, 170), rgb(250, 250, 250), rgb(150, 110, 180));
  floorBoards(img, rng, 420, rgb(170, 120, 80));
  // Bed with headboard, quilt and pillows.
  fill(img, roundRect(500, 200, 930, 420, 30), linear(0, 200, rgb(120, 80, 60), 0, 420, rgb(80, 50, 40)), 500, 200, 930, 420);
  fill(img, roundRect(480, 330, 950, 470, 14), linear(0, 330, rgb(110, 150, 220), 0, 470, rgb(60, 90, 170)), 480, 330, 950, 470);
  for (int i = 0; i < 6; ++i)
    stroke(img, roundRect(500 + i * 74.f, 340, 570 + i * 74.f, 460, 8), 2, rgb(200, 210, 240, 0.5f), 480, 330, 950, 470);
  for (float x : {570.f, 760.f}) fill(img, roundRect(x, 280, x + 150, 340, 22), linear(0, 280, rgb(255, 255, 255), 0, 340, rgb(210, 210, 225)), x, 280, x + 150, 340);
  // Dresser.
  cabinetFront(img, rng, 60, 350, 420, 470, rgb(230, 210, 190), rgb(200, 160, 120));
  fill(img, ellipse(480, 570, 300, 55), solid(rgb(230, 190, 120)), 170, 510, 790, 630);
  shelf(img, rng, 360, 480, 200, rgb(200, 160, 120));
  b.surfaces = {{370, 475, 196}, {70, 410, 346}, {500, 930, 326}, {500, 940, 420}, {20, 940, 528}};
  return b;
}

Backdrop paintAttic(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 440, rgb(110, 80, 60), rgb(80, 60, 45), 3);
  // Slanted roof beams.
  for (int side = 0; side < 2; ++side) {
    float x = side ? kW : 0, dir = side ? -1.f : 1.f;
    fill(img, polygon({{x, 0}, {x + dir * 260, 0}, {x, 380}}), solid(rgb(70, 50, 35)), 0, 0, kW, 380);
    for (int k = 0; k < 4; ++k)
      fill(img, capsule(x, 60 + k * 90.f, x + dir * (220 - k * 55.f), 0, 6), solid(rgb(50, 35, 25)), 0, 0, kW, 400);
  }
  // Round window with moonlight.
  fill(img, circle(480, 190, 74), radial(480, 190, 74, rgb(120, 140, 200), rgb(40, 50, 100)), 400, 110, 560, 270);
  stroke(img, circle(480, 190, 74), 12, rgb(90, 65, 45), 396, 106, 564, 274);
  for (Shape bar : {roundRect(476, 116, 484, 264, 0), roundRect(406, 186, 554, 194, 0)}) fill(img, bar, solid(rgb(90, 65, 45)), 400, 110, 560, 270);
  glow(img, 480, 330, 260, {0.8f, 0.85f, 1, 0.15f});
  floorBoards(img, rng, 440, rgb(130, 95, 65));
  crate(img, rng, 60, 360, 230, 450);
  crate(img, rng, 720, 340, 900, 450);
  // A trunk.
  fill(img, roundRect(350, 400, 610, 500, 12), linear(0, 400, rgb(140, 60, 40), 0, 500, rgb(90, 35, 25)), 350, 400, 610, 500);
  for (float x : {380.f, 570.f}) fill(img, roundRect(x, 400, x + 14, 500, 2), solid(rgb(200, 170, 80)), x, 400, x + 14, 500);
  // Cobwebs in the corners.
  for (int side = 0; side < 2; ++side) {
    float cx = side ? kW - 1.f : 0.f;
    for (int r = 1; r <= 4; ++r) stroke(img, circle(cx, 0, r * 30.f), 1, {1, 1, 1, 0.25f}, cx - 130, 0, cx + 130, 130);
  }
  b.surfaces = {{70, 220, 356}, {730, 890, 336}, {360, 600, 396}, {20, 940, 528}};
  return b;
}

Backdrop paintGreenhouse(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  sunAndSky(img, rng, 440, rgb(140, 200, 235), rgb(220, 240, 240), 700, 130);
  hills(img, rng, 380, 30, rgb(120, 170, 110));
  // Glass panes with white frames.
  for (float x = 0; x <= kW; x += 120) fill(img, roundRect(x - 5, 0, x + 5, 440, 1), solid(rgb(240, 245, 245)), x - 6, 0, x + 6, 440);
  for (float y : {140.f, 300.f}) fill(img, roundRect(0, y - 4, kW, y + 4, 1), solid(rgb(240, 245, 245)), 0, y - 5, kW, y + 5);
  fill(img, roundRect(0, 0, kW, 440, 0), solid({0.8f, 1, 0.9f, 0.12f}), 0, 0, kW, 440);
  // Big leaves behind the benches.
  for (int i = 0; i < 14; ++i) {
    float x = rng.uniform(0, kW), y = rng.uniform(250, 400), r = rng.uniform(30, 60), a = rng.uniform(-1, 1);
    fill(img, ellipse(x, y, r * 0.45f, r), linear(x, y - r, rgb(90, 170, 80), x, y + r, rgb(40, 110, 50)), x - r, y - r, x + r, y + r);
    fill(img, capsule(x, y - r * 0.9f, x + a * 3, y + r * 0.9f, 1), solid(rgb(160, 210, 140)), x - 4, y - r, x + 4, y + r);
  }
  floorTiles(img, 440, rgb(190, 110, 80), rgb(160, 90, 65));
  for (float y : {300.f, 430.f}) {
    woodPanel(img, rng, 40, y, 920, y + 20, rgb(160, 115, 70));
    for (float x : {70.f, 480.f, 890.f}) fill(img, roundRect(x - 8, y + 20, x + 8, y + 110, 2), solid(rgb(110, 80, 50)), x - 8, y + 20, x + 8, std::min(530.f, y + 110));
  }
  // Terracotta pots on the benches.
  for (float y : {300.f, 430.f})
    for (float x = 120; x < 900; x += rng.uniform(150, 230)) {
      fill(img, polygon({{x - 24, y - 40}, {x + 24, y - 40}, {x + 18, y}, {x - 18, y}}), linear(x - 24, 0, rgb(220, 120, 80), x + 24, 0, rgb(160, 80, 50)),
           x - 26, y - 42, x + 26, y);
      bush(img, rng, x, y - 52, 24, rgb(70, 150, 70));
    }
  b.surfaces = {{50, 910, 296}, {50, 910, 426}, {20, 940, 528}};
  b.openTop = 170;
  return b;
}

Backdrop paintToyShop(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  wallpaper(img, rng, 430, rgb(250, 220, 120), rgb(245, 150, 130), 1);
  for (float y : {190.f, 300.f}) shelf(img, rng, 20, 940, y, rgb(200, 90, 80));
  // Bunting.
  for (int i = 0; i < 20; ++i) {
    float x = 10 + i * 50.f, y = 110 + 12 * std::sin(i * 0.6f);
    Color c = (i % 3 == 0) ? rgb(230, 70, 90) : (i % 3 == 1) ? rgb(70, 160, 230) : rgb(90, 200, 110);
    fill(img, polygon({{x, y}, {x + 40, y}, {x + 20, y + 32}}), solid(c), x, y, x + 40, y + 34);
  }
  floorTiles(img, 470, rgb(250, 250, 250), rgb(90, 120, 200));
  cabinetFront(img, rng, 100, 410, 860, 520, rgb(200, 90, 80), rgb(240, 200, 120));
  b.surfaces = {{30, 930, 186}, {30, 930, 296}, {110, 850, 406}, {20, 940, 528}};
  return b;
}

Backdrop paintMarket(Rng& rng) {
  Backdrop b;
  Image& img = b.img;
  sunAndSky(img, rng, 300, rgb(90, 160, 230), rgb(200, 230, 250), 480, 90);
  // House fronts.
  float x = 0;
  while (x < kW) {
    float w = rng.uniform(110, 170), h = rng.uniform(150, 230);
    Color c = mix(rgb(rng.range(150, 250), rng.range(120, 220), rng.range(90, 200)), rgb(230, 210, 180), 0.3f);
    fill(img, roundRect(x, 320 - h, x + w, 330, 0), linear(0, 320 - h, c, 0, 330, darker(c, 0.15f)), x, 320 - h, x + w, 330);
    fill(img, polygon({{x - 6, 320 - h}, {x + w / 2, 320 - h - 40}, {x + w + 6, 320 - h}}), solid(rgb(150, 70, 55)), x - 8, 320 - h - 42, x + w + 8, 322 - h);
    for (float wy = 320 - h + 30; wy < 280; wy += 60)
      for (float wx = x + 18; wx < x + w - 36; wx += 48)
        fill(img, roundRect(wx, wy, wx + 26, wy + 34, 3), solid(rgb(90, 120, 150)), wx, wy, wx + 26, wy + 34);
    x += w + 4;
  }
  // Cobbles.
  verticalGradient(img, 330, kH, rgb(170, 160, 150), rgb(130, 120, 110));
  for (float y = 340; y < kH; y += 18)
    for (float cx = std::fmod(y * 1.7f, 30.f); cx < kW; cx += 30)
      fill(img, roundRect(cx, y, cx + 26, y + 14, 5), solid(withAlpha(rgb(190, 180, 170), 0.6f)), cx, y, cx + 26, y + 14);
  // Two stalls.
  for (int s = 0; s < 2; ++s) {
    float x0 = s ? 500.f : 40.f, x1 = x0 + 420;
    for (float px : {x0 + 10, x1 - 20}) fill(img, roundRect(px, 170, px + 10, 470, 2), solid(rgb(110, 80, 50)), px, 170, px + 10, 470);
    awning(img, x0 - 10, x1 + 10, 200, s ? rgb(60, 130, 200) : rgb(220, 60, 60), rgb(250, 250, 245));
    cabinetFront(img, rng, x0, 380, x1, 470, rgb(150, 105, 65), rgb(190, 140, 90));
    crate(img, rng, x0 + 30, 290, x0 + 180, 380);
    crate(img, rng, x1 - 180, 300, x1 - 30, 380);
  }
  b.surfaces = {{50, 450, 376}, {510, 910, 376}, {70, 210, 286}, {290, 430, 296}, {530, 670, 286}, {750, 890, 296}, {20, 940, 528}};
  b.openTop = 170;
  return b;
}

using Painter = Backdrop (*)(Rng&);
constexpr Painter kPainters[kRooms] = {paintKitchen, paintGarden, paintBeach, paintWorkshop, paintLibrary,
                                       paintBedroom, paintAttic, paintGreenhouse, paintToyShop, paintMarket};

// ---- items --------------------------------------------------------------------

// An emoji scaled so that its longer side is `side`, rotated, on a frame that
// just holds it.
Image object(char32_t code, float side, float deg) {
  Image raw = emoji(code);
  int x0, y0, x1, y1;
  if (raw.w == 0 || !opaqueBounds(raw, 0.02f, x0, y0, x1, y1)) return {};
  Image part = crop(raw, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  float s = side / std::max(part.w, part.h);
  float rad = std::abs(deg) * 3.14159265f / 180.f;
  int w = static_cast<int>(std::ceil((part.w * std::cos(rad) + part.h * std::sin(rad)) * s)) + 4;
  int h = static_cast<int>(std::ceil((part.w * std::sin(rad) + part.h * std::cos(rad)) * s)) + 4;
  Image out(w, h);
  drawTransformed(out, part, w / 2.f, h / 2.f, part.w / 2.f, part.h / 2.f, s, deg);
  return out;
}

Color averageColour(const Image& img, int x0, int y0, int x1, int y1) {
  Color sum{0, 0, 0, 0};
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.h, y1); y += 2)
    for (int x = std::max(0, x0); x < std::min(img.w, x1); x += 2) {
      Color c = img.colorAt(x, y);
      sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
    }
  return n ? Color{sum.r / n, sum.g / n, sum.b / n, 1} : Color{0.5f, 0.5f, 0.5f, 1};
}

// How much every item is toned towards the scene where it lies: decoys and
// hidden objects alike, so that no treatment gives the objects away.
constexpr float kTone = 0.14f;

void tone(Image& item, const Image& scene, int left, int top) {
  tone(item, averageColour(scene, left, top, left + item.w, top + item.h), kTone);
}

// The soft shadow an item casts on the scene.
void paintShadow(Image& scene, const Image& item, int left, int top) {
  constexpr int kPad = 6;
  composite(scene, silhouette(item, {0.05f, 0.03f, 0.02f, 0.45f}, 3.5f, kPad), left - kPad + 3, top - kPad + 4);
}

// Paints a decoy into the scene, toned, over its shadow.
void paintItem(Image& scene, Image item, float cx, float cy) {
  int left = static_cast<int>(std::lround(cx - item.w / 2.f)), top = static_cast<int>(std::lround(cy - item.h / 2.f));
  tone(item, scene, left, top);
  paintShadow(scene, item, left, top);
  composite(scene, item, left, top);
}

struct Placed {
  float x, y, r;  // centre and radius of the item's circle
};

bool clear(const std::vector<Placed>& placed, float x, float y, float r, float overlap) {
  for (const Placed& p : placed)
    if (std::hypot(p.x - x, p.y - y) < (p.r + r) * overlap) return false;
  return true;
}

// Decoys are the objects hidden in other rooms, never this room's own.
std::vector<char32_t> decoyPool(int room) {
  std::vector<char32_t> pool;
  for (int r = 0; r < kRooms; ++r)
    if (r != room - 1)
      for (const HiddenObject& o : kThemes[r].objects) pool.push_back(o.code);
  return pool;
}

void paintDecoys(Backdrop& b, Rng& rng, int room) {
  std::vector<char32_t> pool = decoyPool(room);
  auto pick = [&] { return pool[rng.range(0, static_cast<int>(pool.size()) - 1)]; };
  std::vector<Placed> placed;
  // Rows standing on the surfaces.
  for (const Surface& s : b.surfaces) {
    float x = s.x0 + rng.uniform(0, 20);
    while (x < s.x1 - 20) {
      float side = rng.uniform(34, 60);
      Image item = object(pick(), side, rng.uniform(-8, 8));
      float cy = s.y - item.h / 2.f + 6;
      if (item.w && cy - item.h / 2.f > kBandTop - 30) {
        paintItem(b.img, item, x + item.w / 2.f, cy);
        placed.push_back({x + item.w / 2.f, cy, side / 2});
      }
      x += item.w * rng.uniform(0.7f, 1.2f) + rng.uniform(0, 14);
    }
  }
  // Scattered over the whole play band.
  for (int attempt = 0, n = 0; attempt < 600 && n < 55; ++attempt) {
    float side = rng.uniform(30, 64), x = rng.uniform(20, kW - 20), y = rng.uniform(b.openTop, kBandBottom);
    if (!clear(placed, x, y, side / 2, 0.6f)) continue;
    Image item = object(pick(), side, rng.uniform(-25, 25));
    if (!item.w) continue;
    paintItem(b.img, item, x, y);
    placed.push_back({x, y, side / 2});
    ++n;
  }
}

// ---- ambient decorations -----------------------------------------------------

enum class Decor { Flame, Sparkle, Sway, Flap, Bob };
struct DecorDef {
  Decor kind;
  char32_t code;  // the emoji of Sway, Flap and Bob
};
constexpr DecorDef kDecor[kRooms][2] = {
    {{Decor::Flame, 0}, {Decor::Sparkle, 0}},          {{Decor::Sway, 0x1F33E}, {Decor::Flap, 0x1FAB2}},
    {{Decor::Bob, 0x1FABC}, {Decor::Sparkle, 0}},      {{Decor::Flame, 0}, {Decor::Sparkle, 0}},
    {{Decor::Flame, 0}, {Decor::Sparkle, 0}},          {{Decor::Sway, 0x1F390}, {Decor::Sparkle, 0}},
    {{Decor::Flame, 0}, {Decor::Sparkle, 0}},          {{Decor::Flap, 0x1F98B}, {Decor::Sway, 0x1F331}},
    {{Decor::Bob, 0x1F9F8}, {Decor::Sparkle, 0}},      {{Decor::Sway, 0x1F3EE}, {Decor::Flap, 0x1F41D}},
};

std::vector<Image> decorFrames(const DecorDef& d, Rng& rng) {
  constexpr int kFrames = 6;
  constexpr float kTau = 6.2831853f;
  std::vector<Image> frames;
  for (int f = 0; f < kFrames; ++f) {
    float phase = kTau * f / kFrames;
    if (d.kind == Decor::Flame) {
      Image img(44, 84);
      glow(img, 22, 26, 22 + 2 * std::sin(phase * 2), {1, 0.8f, 0.3f, 0.35f});
      fill(img, roundRect(14, 44, 30, 82, 3), linear(14, 0, rgb(250, 245, 230), 30, 0, rgb(210, 200, 180)), 12, 44, 32, 84);
      float lean = 3 * std::sin(phase + rng.uniform(-0.2f, 0.2f)), h = 24 + 4 * std::sin(phase * 2 + 1);
      Shape flame = polygon({{22 + lean, 40 - h}, {29, 34}, {27, 42}, {17, 42}, {15, 34}});
      fill(img, inset(flame, -2), radial(22, 38, h, rgb(255, 240, 160), rgb(255, 120, 30, 0.9f)), 8, 0, 36, 46);
      fill(img, ellipse(22, 37, 3, 5), solid(rgb(255, 255, 240)), 18, 30, 26, 44);
      frames.push_back(std::move(img));
    } else if (d.kind == Decor::Sparkle) {
      Image img(56, 56);
      float k = 0.55f + 0.45f * std::sin(phase);
      sparkle(img, 28, 28, 26 * k, {1, 1, 0.85f, 0.5f + 0.5f * k});
      sparkle(img, 44, 14, 8 * (1.1f - k), {1, 1, 1, 0.8f});
      frames.push_back(std::move(img));
    } else {
      Image item = object(d.code, 52, 0);
      Image img(72, 72);
      if (d.kind == Decor::Sway)
        drawTransformed(img, item, 36, 10, item.w / 2.f, 0, 1, 10 * std::sin(phase));
      else if (d.kind == Decor::Bob)
        drawTransformed(img, item, 36, 36 + 5 * std::sin(phase), item.w / 2.f, item.h / 2.f, 1, 4 * std::sin(phase + 1));
      else {  // flap: a quick squeeze across the wings
        Image squeezed = resize(item, std::max(1, static_cast<int>(item.w * (0.55f + 0.45f * std::abs(std::cos(phase))))), item.h);
        drawTransformed(img, squeezed, 36, 36 + 3 * std::sin(phase), squeezed.w / 2.f, squeezed.h / 2.f, 1, 0);
      }
      frames.push_back(std::move(img));
    }
  }
  return frames;
}

// ---- find-list pictures ------------------------------------------------------

Image findListPicture(char32_t code) {
  constexpr int kSide = 56;
  Image out(kSide, kSide);
  Image item = emojiFitted(code, 46);
  Image shadow = silhouette(item, {0, 0, 0, 0.35f}, 3, 6);
  float x = (kSide - item.w) / 2.f, y = (kSide - item.h) / 2.f;
  composite(out, shadow, static_cast<int>(x) - 6 + 2, static_cast<int>(y) - 6 + 3);
  composite(out, item, static_cast<int>(x), static_cast<int>(y));
  return out;
}

// Half the side of the square around an object's position that must stay its
// own: solid in its picture and covered by no object drawn after it.
constexpr int kTapMargin = 3;

// The pixel with the most solid tap square around it, the nearest to the
// frame's centre among equals (thin objects have no wholly solid square).
std::pair<int, int> solidCentre(const Image& img) {
  int cx = img.w / 2, cy = img.h / 2, bestSolid = -1, bestDistance = 0;
  std::pair<int, int> out{cx, cy};
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (img.at(x, y).a < 0.6f) continue;
      int solid = 0;
      for (int dy = -kTapMargin; dy <= kTapMargin; ++dy)
        for (int dx = -kTapMargin; dx <= kTapMargin; ++dx)
          solid += img.inside(x + dx, y + dy) && img.at(x + dx, y + dy).a >= 0.6f;
      int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (solid > bestSolid || (solid == bestSolid && d < bestDistance)) bestSolid = solid, bestDistance = d, out = {x, y};
    }
  return out;
}

// Whether a picture with its top-left at (left, top) covers any part of the
// tap square around (x, y).
bool coversTapSquare(const Image& img, int left, int top, int x, int y) {
  for (int dy = -kTapMargin - 1; dy <= kTapMargin + 1; ++dy)
    for (int dx = -kTapMargin - 1; dx <= kTapMargin + 1; ++dx) {
      int px = x + dx - left, py = y + dy - top;
      if (img.inside(px, py) && img.at(px, py).a > 0.05f) return true;
    }
  return false;
}

}  // namespace

std::string findListName(int room, int n) {
  static const char* kFamily[kRooms] = {"L1", "L2", "L3", "L4", "L1", "L2", "L3", "L4", "L1", "L2"};
  static const char* kSuffix[kRooms] = {"", "", "", "", "_II", "_II", "_II", "_II", "_III", "_III"};
  std::string middle = room % 4 == 1 ? "1" : std::to_string(n);
  return std::string(kFamily[room - 1]) + "_" + middle + "_" + std::to_string(n) + kSuffix[room - 1];
}

bool buildScene(int room, const std::string& dir, nlohmann::json& index) {
  Rng rng(0x5CE9E000ull + room * 7919ull);
  const RoomTheme& theme = kThemes[room - 1];
  Backdrop b = kPainters[room - 1](rng);
  vignette(b.img, 0.35f);
  paintDecoys(b, rng, room);

  Sheet sheet("scene" + std::to_string(room) + ".png");
  nlohmann::json instances = nlohmann::json::array();
  instances.push_back({{"kind", "Level_" + std::to_string(room) + "_BG"}, {"x", 0}, {"y", 0}});

  // Decorations first, so that the objects keep clear of them.
  std::vector<Placed> placed;
  nlohmann::json decorInstances = nlohmann::json::array();
  for (int k = 1; k <= 2; ++k) {
    std::vector<Image> frames = decorFrames(kDecor[room - 1][k - 1], rng);
    float r = std::max(frames[0].w, frames[0].h) / 2.f;
    float x = 0, y = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
      x = rng.uniform(kBandLeft + r, kBandRight - r);
      y = rng.uniform(kBandTop + r, kBandBottom - r);
      if (clear(placed, x, y, r, 1.1f)) break;
    }
    placed.push_back({x, y, r});
    std::string name = "spr_scene" + std::to_string(room) + "_decor" + std::to_string(k);
    sheet.add(centred(name, std::move(frames), 0.1));
    decorInstances.push_back({{"kind", "Scene_Decor"}, {"x", std::lround(x)}, {"y", std::lround(y)}, {"sprite", name}, {"depth", 150}});
  }

  std::vector<std::pair<int, int>> tapPoints;  // the positions of the objects placed so far
  struct Shadow {
    Image item;
    int left, top;
  };
  std::vector<Shadow> shadows;  // cast on the scene like the decoys' own
  for (int n = 1; n <= kObjectsPerRoom; ++n) {
    const HiddenObject& o = theme.objects[n - 1];
    float side = rng.uniform(44, 64), deg = rng.uniform(-14, 14);
    Image img = object(o.code, side, deg);
    auto [ox, oy] = solidCentre(img);
    float r = std::max(img.w, img.h) / 2.f;
    int left = 0, top = 0;
    bool found = false;
    // Prefer standing on a surface; else anywhere in the band. Loosen the
    // spacing little by little until a place is found.
    for (int attempt = 0; attempt < 4000 && !found; ++attempt) {
      float overlap = std::max(0.55f, 1.f - attempt / 4000.f), x, y;
      if (attempt % 2 == 0 && !b.surfaces.empty()) {
        const Surface& s = b.surfaces[rng.range(0, static_cast<int>(b.surfaces.size()) - 1)];
        x = rng.uniform(s.x0 + img.w / 2.f, s.x1 - img.w / 2.f);
        y = s.y - img.h / 2.f + 4;
      } else {
        x = rng.uniform(kBandLeft + img.w / 2.f, kBandRight - img.w / 2.f);
        y = rng.uniform(b.openTop + img.h / 2.f, kBandBottom - img.h / 2.f);
      }
      left = static_cast<int>(std::lround(x - img.w / 2.f)), top = static_cast<int>(std::lround(y - img.h / 2.f));
      bool inBand = left >= kBandLeft && left + img.w <= kBandRight && top >= kBandTop && top + img.h <= kBandBottom;
      found = inBand && clear(placed, x, y, r * 0.8f, overlap);
      for (auto [tx, ty] : tapPoints)
        if (found && coversTapSquare(img, left, top, tx, ty)) found = false;
    }
    if (!found) return false;
    tapPoints.push_back({left + ox, top + oy});
    // Tone it a little towards the scene where it lies.
    tone(img, b.img, left, top);
    shadows.push_back({img, left, top});
    placed.push_back({left + img.w / 2.f, top + img.h / 2.f, r * 0.8f});
    Sprite s{"spr_scene" + std::to_string(room) + "_obj" + std::to_string(n), {std::move(img)}};
    s.xorigin = static_cast<float>(ox);
    s.yorigin = static_cast<float>(oy);
    s.alphaMask = true;
    instances.push_back({{"kind", "Code_L1_" + std::to_string(n)}, {"x", left + ox}, {"y", top + oy}, {"sprite", s.name}, {"depth", 100}});
    sheet.add(std::move(s));
    sheet.add(centred(findListName(room, n), {findListPicture(o.code)}));
  }
  for (const Shadow& sh : shadows) paintShadow(b.img, sh.item, sh.left, sh.top);
  for (auto& d : decorInstances) instances.push_back(d);
  instances.push_back({{"kind", "Code_ShowAD"}, {"x", 0}, {"y", 0}});

  // The bottom-left pixel is the picture's colour key: black, as the room's
  // own colour. The rest of the picture stays clear of black, so that the key
  // takes away the corner alone.
  for (Px& p : b.img.px) p.r = std::max(p.r, 0.05f), p.g = std::max(p.g, 0.05f), p.b = std::max(p.b, 0.05f);
  for (int y = kH - 16; y < kH; ++y)
    for (int x = 0; x < 16; ++x) b.img.at(x, y) = {0, 0, 0, 1};

  std::string name = "Level_" + std::to_string(room);
  nlohmann::json def = {{"name", name},         {"width", kW},          {"height", kH},
                        {"colour", {0, 0, 0}}, {"music", roomTune(room)}, {"instances", instances}};
  std::ofstream(dir + "/rooms/" + name + ".json") << def.dump(1) << "\n";
  return writeJpeg(dir + "/" + name + "_BG.jpg", b.img, 90) && sheet.write(dir, index);
}

}  // namespace assetgen
