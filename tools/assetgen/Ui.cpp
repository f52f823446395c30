/*
 * Paints the game's interface sprites, its full-screen pictures and its square icons entirely in
 * code, then writes them out as sheets, JPEGs and PNGs. Small painters build shapes, fill them
 * from back to front and take positions in units; the picture carries a scale, so the same code
 * yields the plain copy and a copy at twice the resolution. buildInterface collects the sprites in
 * five sheets, writes them on parallel threads and merges their index parts once the threads have
 * joined. buildScreen seeds its random numbers from the file name, so both copies of a screen show
 * the same scene. The promotion and app icons share one painter that works in pixels and
 * multiplies its measures by a factor instead.
 */
#include "Ui.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <tuple>
#include <vector>

#include "Atlas.h"
#include "Painters.h"
#include "Promo.h"
#include "Text.h"

namespace assetgen {

namespace {

// Height of the find-list slots' centres; the ad banner takes the port's
// bottom 40 pixels below them.
constexpr float kSlotY = 566;

constexpr float kPi = 3.14159265f;

// Base tones: the painters derive rims, gradients and outlines from these through lighter and
// darker, so changing one shifts the whole shading of what uses it.
const Color kGreen = rgb(70, 190, 60), kBlue = rgb(50, 140, 230), kRed = rgb(225, 60, 55), kOrange = rgb(245, 150, 40),
            kPurple = rgb(130, 80, 200), kGold = rgb(250, 200, 60), kInk = rgb(40, 24, 60);

// White lettering whose outline is a dark shade of the plate it stands on, so a label matches its
// button. The outline grows with the size but never falls below 2: size 50 gives about 4.2, size
// 15 would give 1.25 and takes 2.
TextStyle labelStyle(int size, Color base) {
  TextStyle t;
  t.size = size;
  t.top = {1, 1, 1, 1};
  t.bottom = rgb(235, 240, 255);
  t.outline = darker(base, 0.55f);
  t.outlineWidth = std::max(2.f, size / 12.f);
  t.shadow = {0, 0, 0, 0.45f};
  t.shadowDy = 2;
  t.shadowBlur = 1.5f;
  return t;
}

// Vertical centre of a text line of this style placed with its top at 0.
float textMiddle(const TextStyle& t) { return t.size * 0.62f; }

// A glossy rounded plate filling the picture less a margin for its shadow.
void plate(Image& img, float x0, float y0, float x1, float y1, float radius, Color base, bool highlight) {
  if (highlight) {
    // base is this function's own copy, so lightening it here carries the highlight into the rim
    // and the face below. The halo goes down first, leaving just its edge visible around the
    // plate.
    base = lighter(base, 0.18f);
    fillSoft(img, roundRect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, radius + 2), {1, 1, 0.8f, 0.55f}, 6, x0, y0, x1, y1);
  }
  // The shadow lies 5 units lower than the plate, so callers leave more room below than above:
  // labelButton keeps 3 units at the top and 8 at the bottom.
  fillSoft(img, roundRect(x0 + 1, y0 + 5, x1 + 1, y1 + 5, radius), {0, 0, 0, 0.45f}, 5, x0, y0, x1 + 2, y1 + 6);
  // The dark body shows as a 3-unit rim once the face is laid over it; taking the same 3 off the
  // radius keeps the two outlines parallel at the corners.
  fill(img, roundRect(x0, y0, x1, y1, radius), solid(darker(base, 0.5f)), x0, y0, x1, y1);
  fill(img, roundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, radius - 3), linear(0, y0, lighter(base, 0.3f), 0, y1, darker(base, 0.22f)), x0, y0, x1, y1);
  // The gloss covers the upper 46% of the plate. Its radius is capped because a strip this low
  // can't carry the plate's own rounding: on a plate 77 high with radius 32.3, gh is 35.4 and the
  // cap of 17.7 wins over 27.3.
  float gh = (y1 - y0) * 0.46f;
  fill(img, roundRect(x0 + 7, y0 + 5, x1 - 7, y0 + gh, std::min(radius - 5, gh / 2)),
       linear(0, y0 + 5, {1, 1, 1, 0.5f}, 0, y0 + gh, {1, 1, 1, 0.06f}), x0, y0, x1, y0 + gh);
}

// The plate fills the picture less its margins, with a radius of 42% of its height, so it is
// nearly a pill. The text is set by its middle: for h = 104 and size 50 the plate's centre is
// 49.5, textMiddle is 31 and the text's top lands at 18, its middle at 49. An empty text gives the
// bare plate, which moreGamesFrames relies on.
Image labelButton(int w, int h, const std::string& text, Color base, bool highlight, int size, float scale = 1) {
  Image img(w, h, scale);
  plate(img, 4, 3, w - 4, h - 8, (h - 11) * 0.42f, base, highlight);
  TextStyle t = labelStyle(size, base);
  drawText(img, w / 2.f, (h - 8) / 2.f - textMiddle(t) + 1, text, t, Align::Centre);
  return img;
}

// The disc sits 2 units above the picture's centre, and its radius stays 6 short of the edge to
// leave room for the shadow and halo. The icon callback receives that raised centre and the
// radius, not the picture's size, so one icon painter serves buttons of different sides: side 90
// passes 39, side 52 passes 20.
Image roundButton(int side, Color base, bool highlight, const std::function<void(Image&, float, float, float)>& icon,
                  float scale = 1) {
  Image img(side, side, scale);
  float c = side / 2.f, r = side / 2.f - 6;
  if (highlight) {
    base = lighter(base, 0.18f);
    fillSoft(img, circle(c, c - 2, r + 3), {1, 1, 0.8f, 0.55f}, 5, 0, 0, side, side);
  }
  fillSoft(img, circle(c + 1, c + 2, r), {0, 0, 0, 0.45f}, 4, 0, 0, side, side);
  fill(img, circle(c, c - 2, r), solid(darker(base, 0.5f)));
  fill(img, circle(c, c - 2, r - 3), linear(0, c - r, lighter(base, 0.3f), 0, c + r, darker(base, 0.25f)));
  // The gloss comes before the icon, so the icon keeps its full contrast.
  fill(img, ellipse(c, c - 2 - r * 0.45f, r * 0.7f, r * 0.42f), linear(0, c - r, {1, 1, 1, 0.5f}, 0, c, {1, 1, 1, 0.05f}));
  icon(img, c, c - 2, r);
  return img;
}

// Icons drawn in white with a dark rim, centred at (cx, cy) within radius r.
void iconFill(Image& img, const Shape& s, float cx, float cy, float r) {
  // A negative inset grows the shape, so this lays a dark rim 2 units wide that the white fill
  // then covers except at its edge. The limits follow the button's radius, with 3 more units
  // below, so an icon must fit within r of its centre.
  fill(img, inset(s, -2), solid({0, 0, 0, 0.35f}), cx - r, cy - r, cx + r, cy + r + 3);
  fill(img, s, linear(0, cy - r, rgb(255, 255, 255), 0, cy + r, rgb(220, 228, 240)), cx - r, cy - r, cx + r, cy + r);
}

// A ring with a piece cut out between two angles in radians. y runs downwards, so -pi/2 points up
// and positive angles lie below the centre. The values are captured by copy because the shape is
// evaluated after this function has returned.
Shape arc(float cx, float cy, float radius, float thickness, float gapFrom, float gapTo) {
  Shape band = ring(cx, cy, radius, thickness);
  return [=](float x, float y) {
    float a = std::atan2(y - cy, x - cx);
    // atan2 jumps from pi to -pi on the left, so a gap given with gapFrom above gapTo is read as
    // passing through that jump. 0.9 to -0.9 thus removes the left side and keeps the part facing
    // right, while -2.25 to -0.9 removes a plain stretch at the top.
    bool inGap = gapFrom < gapTo ? (a > gapFrom && a < gapTo) : (a > gapFrom || a < gapTo);
    // Within the gap the point is reported as far outside the shape, whatever the ring says.
    return inGap ? 1e3f : band(x, y);
  };
}

void powerIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.5f;
  // The gap is centred on about -1.57, straight up, and the upright stroke stands in it; the ring
  // is lowered by a tenth of k to balance that stroke.
  iconFill(img, unite(arc(cx, cy + k * 0.1f, k, k * 0.3f, -2.25f, -0.9f), capsule(cx, cy - k * 1.05f, cx, cy - k * 0.1f, k * 0.16f)), cx, cy, r);
}

// Most of the outline lies left of cx, from -0.95k to +0.1k, which leaves the right side free for
// waves or a cross.
Shape speaker(float cx, float cy, float k) {
  return polygon({{cx - k * 0.95f, cy - k * 0.3f}, {cx - k * 0.45f, cy - k * 0.3f}, {cx + k * 0.1f, cy - k * 0.8f},
                  {cx + k * 0.1f, cy + k * 0.8f}, {cx - k * 0.45f, cy + k * 0.3f}, {cx - k * 0.95f, cy + k * 0.3f}});
}

void soundOnIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.6f;
  Shape s = speaker(cx - k * 0.2f, cy, k);
  // Two waves at 0.55k and 0.9k; on the 90-unit button k is 23.4, so their radii are about 12.9
  // and 21.1. The reversed angles make the gap wrap round the left, so the arcs open away from the
  // speaker.
  for (float w : {0.45f, 0.8f}) s = unite(s, arc(cx + k * 0.05f, cy, k * w + k * 0.1f, k * 0.16f, 0.9f, -0.9f));
  iconFill(img, s, cx, cy, r);
}

void soundOffIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.6f;
  // The speaker moves further left than in soundOnIcon, as the cross centred at cx + 0.55k needs
  // more room than the waves.
  Shape s = speaker(cx - k * 0.35f, cy, k);
  float x = cx + k * 0.55f;
  s = unite(s, unite(capsule(x - k * 0.3f, cy - k * 0.3f, x + k * 0.3f, cy + k * 0.3f, k * 0.12f),
                     capsule(x - k * 0.3f, cy + k * 0.3f, x + k * 0.3f, cy - k * 0.3f, k * 0.12f)));
  iconFill(img, s, cx, cy, r);
}

void refreshIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.55f;
  Shape s = arc(cx, cy, k, k * 0.3f, -1.2f, -0.5f);
  // The arrowhead is hung on the ring at -1.2 radians, the angle where the gap begins, so the two
  // numbers must change together.
  float ax = cx + std::cos(-1.2f) * k, ay = cy + std::sin(-1.2f) * k;
  s = unite(s, polygon({{ax - k * 0.45f, ay - k * 0.35f}, {ax + k * 0.35f, ay - k * 0.05f}, {ax - k * 0.2f, ay + k * 0.5f}}));
  iconFill(img, s, cx, cy, r);
}

// Takes any picture and centre, not just a round button: the More Games exit strip draws it on a
// flat banner.
void closeIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.4f;
  iconFill(img, unite(capsule(cx - k, cy - k, cx + k, cy + k, k * 0.28f), capsule(cx - k, cy + k, cx + k, cy - k, k * 0.28f)), cx, cy, r);
}

void arrowIcon(Image& img, float cx, float cy, float r, bool up) {
  // y grows downwards, so the upward arrow takes d = -1. The tip lies a full k from the centre and
  // the base half a k on the other side: with r = 20 the tip is 10 units above and the base 5
  // below.
  float k = r * 0.5f, d = up ? -1.f : 1.f;
  iconFill(img, inset(polygon({{cx, cy + d * k}, {cx + k, cy - d * k * 0.5f}, {cx - k, cy - d * k * 0.5f}}), -1), cx, cy, r);
}

void magnifierIcon(Image& img, float cx, float cy, float r) {
  float k = r * 0.55f;
  // The lens is moved up and left so that the handle, running to 1.05k beyond it, still ends
  // within the button.
  float gx = cx - k * 0.2f, gy = cy - k * 0.2f;
  // The glass goes first, so that the frame covers its edge; the small highlight comes last, on
  // top of both.
  fill(img, circle(gx, gy, k * 0.62f), radial(gx - k * 0.2f, gy - k * 0.2f, k * 0.7f, rgb(220, 245, 255, 0.95f), rgb(120, 190, 240, 0.9f)));
  iconFill(img, unite(ring(gx, gy, k * 0.62f, k * 0.22f), capsule(gx + k * 0.5f, gy + k * 0.5f, gx + k * 1.05f, gy + k * 1.05f, k * 0.18f)), cx, cy, r);
  fill(img, ellipse(gx - k * 0.2f, gy - k * 0.25f, k * 0.16f, k * 0.1f), solid({1, 1, 1, 0.9f}));
}

// Two strokes meeting at (cx - 0.3k, cy + 0.7k). It returns the shape rather than painting it, so
// slotCard can grow the same outline for the dark rim.
Shape checkMark(float cx, float cy, float k) {
  return unite(capsule(cx - k, cy, cx - k * 0.3f, cy + k * 0.7f, k * 0.2f), capsule(cx - k * 0.3f, cy + k * 0.7f, cx + k, cy - k * 0.8f, k * 0.2f));
}

// A card with a golden frame: find-list slot, notices.
void card(Image& img, float x0, float y0, float x1, float y1, float radius, Color top, Color bottom, Color frame) {
  // Shadow, metal frame, face and a thin inner line, each laid over the last. The radii shrink
  // with the insets, down to radius - 7 for the line, so the radius passed in must stay above 7;
  // the smallest in use is 12.
  fillSoft(img, roundRect(x0 + 2, y0 + 6, x1 + 2, y1 + 6, radius), {0, 0, 0, 0.5f}, 7, x0, y0, x1 + 4, y1 + 8);
  fill(img, roundRect(x0, y0, x1, y1, radius), linear(0, y0, lighter(frame, 0.4f), 0, y1, darker(frame, 0.35f)));
  fill(img, roundRect(x0 + 5, y0 + 5, x1 - 5, y1 - 5, radius - 4), linear(0, y0, top, 0, y1, bottom));
  stroke(img, roundRect(x0 + 9, y0 + 9, x1 - 9, y1 - 9, radius - 7), 1.5f, withAlpha(lighter(frame, 0.3f), 0.6f), x0, y0, x1, y1);
}

// A find-list slot card, low enough that the ad banner below leaves it whole.
Image slotCard(bool crossed, float scale = 1) {
  // Centred on kSlotY the 64 units reach from 534 to 598, just clear of the banner, which starts
  // at 600. A taller card would run under it.
  Image img(120, 64, scale);
  card(img, 4, 2, 116, 62, 12, rgb(255, 250, 235), rgb(235, 222, 195), kGold);
  if (!crossed) {  // a bare slot: a faint question mark
    TextStyle q;
    q.size = 38;
    q.top = q.bottom = withAlpha(darker(kGold, 0.2f), 0.45f);
    drawText(img, 60, 8, "?", q, Align::Centre);
  } else {
    // The grey veil dims the card first, so the tick drawn after it stays bright.
    fill(img, roundRect(9, 6, 111, 58, 9), solid({0.35f, 0.35f, 0.4f, 0.55f}));
    fill(img, inset(checkMark(60, 32, 17), -3), solid(rgb(20, 80, 20)));
    fill(img, checkMark(60, 32, 17), linear(0, 12, rgb(140, 240, 110), 0, 52, rgb(40, 160, 40)));
  }
  return img;
}

// A burst for a correct find: a ring races outwards while it thins and fades. Dividing by 11 makes
// the twelfth frame land exactly on t = 1, where the opacity is 0, so the animation ends on an
// invisible picture.
std::vector<Image> rightFrames(float scale) {
  std::vector<Image> frames;
  for (int f = 0; f < 12; ++f) {
    float t = f / 11.f, a = 1 - t * t;
    Image img(96, 96, scale);
    // The square root makes the ring start fast and slow down, while 1 - t * t holds the opacity
    // up early on: frame 5 has t = 0.45, a radius of 34 and an opacity of 0.79. The radius ends at
    // 44, inside the 48 the picture allows.
    float r = 14 + 30 * std::sqrt(t);
    glow(img, 48, 48, r + 8, {0.6f, 1, 0.5f, 0.35f * a});
    fill(img, ring(48, 48, r, 7 * (1 - t) + 2), solid({0.35f, 0.9f, 0.3f, a}));
    fill(img, ring(48, 48, r, 2), solid({0.9f, 1, 0.8f, a}));
    for (int k = 0; k < 8; ++k) {
      // Eight sparkles at 45-degree steps, turned by 0.3 radians so that none sits straight above
      // or beside the centre.
      float ang = k * kPi / 4 + 0.3f, d = r * 0.9f + 6;
      sparkle(img, 48 + std::cos(ang) * d, 48 + std::sin(ang) * d, 7 * (1 - t) + 2, {1, 1, 0.7f, a});
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

// The cross for a wrong tap, in twelve frames that swell, hold and fade, ending fully transparent
// like rightFrames.
std::vector<Image> wrongFrames(float scale) {
  std::vector<Image> frames;
  for (int f = 0; f < 12; ++f) {
    float t = f / 11.f;
    // The two pieces meet at t = 0.25, both giving 1.05, so the size doesn't jump; it then drifts
    // down to 0.975.
    float s = t < 0.25f ? 0.6f + 1.8f * t : 1.05f - 0.1f * (t - 0.25f);  // pop, then settle
    // Opaque up to t = 0.6, then straight down to 0: frame 6 (t = 0.55) is still at 1, frame 7 (t
    // = 0.64) at about 0.91.
    float a = t < 0.6f ? 1 : 1 - (t - 0.6f) / 0.4f;
    Image img(96, 96, scale);
    float k = 26 * s;
    Shape x = unite(capsule(48 - k, 48 - k, 48 + k, 48 + k, 8 * s), capsule(48 - k, 48 + k, 48 + k, 48 - k, 8 * s));
    // The rim's opacity is multiplied by the same a, so rim and cross fade together.
    fill(img, inset(x, -3), solid({0.3f, 0, 0, 0.8f * a}));
    fill(img, x, linear(0, 48 - k, {1, 0.45f, 0.4f, a}, 0, 48 + k, {0.75f, 0.05f, 0.05f, a}));
    frames.push_back(std::move(img));
  }
  return frames;
}

// The panel shown at the end of a level. cleared chooses the colours of the stars alone; the
// title's colour comes from accent, so the caller must keep the two in step.
Image notice(const std::string& title, const std::string& subtitle, Color accent, bool cleared, float scale) {
  Image img(520, 300, scale);
  card(img, 6, 6, 514, 290, 28, rgb(60, 40, 110), rgb(30, 20, 60), kGold);
  // Rays behind the title.
  for (int k = 0; k < 16; ++k) {
    // Sixteen wedges, one every 22.5 degrees and half as wide, so rays and gaps are equal. They
    // reach 400 units from the centre, past the card, and the limits 12 to 508 by 12 to 284 keep
    // them inside its frame.
    float a0 = k * kPi / 8, a1 = a0 + kPi / 16;
    fill(img, polygon({{260, 120}, {260 + 400 * std::cos(a0), 120 + 400 * std::sin(a0)}, {260 + 400 * std::cos(a1), 120 + 400 * std::sin(a1)}}),
         solid({1, 1, 1, 0.05f}), 12, 12, 508, 284);
  }
  TextStyle t;
  // Longer titles take the smaller size to fit the width: "LEVEL CLEAR!" has 12 characters and is
  // drawn at 52.
  t.size = title.size() > 10 ? 52 : 58;
  t.top = lighter(accent, 0.5f);
  t.bottom = accent;
  t.outline = rgb(40, 20, 10);
  t.outlineWidth = 5;
  t.shadow = {0, 0, 0, 0.6f};
  t.shadowDy = 5;
  t.shadowBlur = 3;
  drawText(img, 260, 62, title, t, Align::Centre);
  // Three stars: won in gold, or left empty.
  for (int k = 0; k < 3; ++k) {
    // Centres at 190, 260 and 330, the middle star raised by 10 units.
    float x = 190 + k * 70.f, y = 176 - (k == 1) * 10.f;
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 10; ++i) {
      // Ten corners 36 degrees apart, alternating between radius 28 and 12; starting at -pi/2 puts
      // the first long point straight up.
      float rr = i % 2 ? 12.f : 28.f, a = -kPi / 2 + i * kPi / 5;
      points.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
    }
    Shape star = polygon(points);
    fill(img, inset(star, -3), solid(cleared ? rgb(90, 50, 0) : rgb(20, 12, 40)));
    if (cleared)
      fill(img, star, linear(0, y - 28, rgb(255, 245, 150), 0, y + 24, rgb(240, 160, 20)));
    else
      fill(img, star, linear(0, y - 28, rgb(110, 100, 140), 0, y + 24, rgb(60, 50, 90)));
  }
  TextStyle s = labelStyle(24, kPurple);
  // Replaces the fill alone; the purple outline and the shadow from labelStyle stay.
  s.top = s.bottom = rgb(255, 240, 200);
  drawText(img, 260, 236, subtitle, s, Align::Centre);
  return img;
}

// A gold rivet.
void rivet(Image& img, float x, float y) {
  fill(img, circle(x, y + 1, 4), solid({0, 0, 0, 0.4f}));
  fill(img, circle(x, y, 4), radial(x - 1.5f, y - 1.5f, 5, rgb(255, 240, 170), rgb(170, 120, 30)));
}

// A round seat under a button of the bar, with a gold ring.
void socket(Image& img, float x, float y, float r) {
  // The gold disc is 4 units wider than the dark one on it, which leaves the ring. With r = 36 the
  // dark seat has radius 35, and the 76-unit button placed here has a disc of 32, so a thin dark
  // band stays visible around the button.
  fillSoft(img, circle(x, y + 2, r + 2), {0, 0, 0, 0.5f}, 4, x - r - 6, y - r - 6, x + r + 6, y + r + 8);
  fill(img, circle(x, y, r + 3), linear(0, y - r, lighter(kGold, 0.3f), 0, y + r, darker(kGold, 0.4f)));
  fill(img, circle(x, y, r - 1), solid(rgb(25, 14, 50)));
}

// The HUD's fixed artwork: two bars with the middle left unpainted for the scene to show through.
// levelPreview places its buttons, cards and numbers by the same coordinates, so moving a socket,
// plate or slot here means moving them there, and in helpScreen's parts table.
Image layoutFrame(float scale = 1) {
  Image img(960, 640, scale);
  Color barTop = rgb(84, 52, 140), barBottom = rgb(36, 20, 72);
  // Draws one bar from its outline. y0 and y1 give the gradient and the painted band, and rimY the
  // line of the rivets along the outer edge of the picture.
  auto bar = [&](const Shape& shape, float y0, float y1, float rimY) {
    fillSoft(img, inset(shape, -2), {0, 0, 0, 0.55f}, 9, 0, y0 - 12, 960, y1 + 12);
    fill(img, shape, linear(0, y0, barTop, 0, y1, barBottom), 0, y0, 960, y1);
    // A faint diamond pattern over the bar.
    Paint pattern = [](float x, float y) {
      // Diagonal lines where x + y or x - y crosses a multiple of 28. x - y goes down to -640 in
      // this picture; adding 1000 keeps it positive, as otherwise abs would mirror the pattern
      // along the line x = y.
      float u = std::fmod(std::abs(x + y), 28.f), v = std::fmod(std::abs(x - y + 1000), 28.f);
      return Color{1, 1, 1, (u < 1.2f || v < 1.2f) ? 0.05f : 0.f};
    };
    fill(img, inset(shape, 4), pattern, 0, y0, 960, y1);
    // The gold edge follows the pattern so that no diagonal crosses it.
    stroke(img, shape, 4, kGold, 0, y0 - 4, 960, y1 + 4);
    stroke(img, inset(shape, 6), 1.2f, withAlpha(lighter(kGold, 0.4f), 0.35f), 0, y0, 960, y1);
    for (float x = 150; x < 960; x += 110) rivet(img, x, rimY);
  };
  // Both outlines run past the picture on three sides, so the golden edge shows along the side
  // facing the scene and not around the screen's border.
  bar(roundRect(-20, -40, 980, 94, 26), 0, 96, 8);
  bar(roundRect(-20, 538, 980, 700, 26), 536, 640, 630);
  socket(img, 52, 50, 36);
  socket(img, 908, 50, 36);
  // Either side of the centre, which the studio logo takes at the start of a
  // level: on the left the score plate (its label above the number, as the
  // exit button takes the bar's corner); on the right the countdown, with a
  // clock and a golden rim, and the multiplier, an "x" before the number.
  auto plateAt = [&](float x0, float x1, Color rim) {
    fill(img, roundRect(x0, 24, x1, 68, 16), solid({0, 0, 0, 0.4f}), x0 - 2, 22, x1 + 2, 70);
    stroke(img, roundRect(x0, 24, x1, 68, 16), 1.5f, rim, x0 - 2, 22, x1 + 2, 70);
  };
  plateAt(104, 316, withAlpha(kGold, 0.6f));
  TextStyle label = labelStyle(13, kPurple);
  label.top = rgb(255, 235, 150);
  label.bottom = kGold;
  label.outlineWidth = 2;
  drawText(img, 120, 5, "SCORE", label);
  fillSoft(img, roundRect(636, 14, 760, 82, 26), {0, 0, 0, 0.55f}, 6, 628, 8, 768, 92);
  // A golden plate with a dark one set 6 units inside it, which leaves the rim. The clock fills
  // the left part up to about 684, and the digits start to its right: levelPreview draws them at
  // 688.
  fill(img, roundRect(636, 10, 760, 80, 26), linear(0, 10, lighter(kGold, 0.35f), 0, 80, darker(kGold, 0.4f)), 632, 8, 764, 82);
  fill(img, roundRect(642, 16, 754, 74, 21), linear(0, 16, rgb(24, 14, 50), 0, 74, rgb(64, 40, 116)), 632, 8, 764, 82);
  fill(img, circle(667, 45, 16), radial(662, 40, 20, rgb(255, 255, 255), rgb(200, 205, 225)));
  stroke(img, circle(667, 45, 16), 2.5f, darker(kGold, 0.3f), 648, 26, 686, 64);
  fill(img, capsule(667, 45, 667, 34, 2), solid(rgb(50, 40, 70)));
  fill(img, capsule(667, 45, 675, 48, 2), solid(rgb(50, 40, 70)));
  plateAt(770, 862, withAlpha(kGold, 0.6f));
  TextStyle x = labelStyle(26, kPurple);
  x.top = rgb(255, 235, 150);
  x.bottom = kGold;
  // Right-aligned to end at 802, so a number starting at 806 follows it closely whatever the width
  // of the "x".
  drawText(img, 802, 26, "x", x, Align::Right);
  // The centre, once the logo has gone: a small golden crest.
  fill(img, circle(480, 47, 19), linear(0, 28, lighter(kGold, 0.35f), 0, 66, darker(kGold, 0.4f)), 458, 26, 502, 68);
  fill(img, circle(480, 47, 15), linear(0, 32, rgb(64, 40, 116), 0, 62, rgb(24, 14, 50)), 462, 30, 498, 64);
  magnifierIcon(img, 480, 47, 14);
  // Two lines running outwards from the crest. The gradient starts at the inner end on both sides,
  // so each fades away from the centre.
  for (float side : {-1.f, 1.f})
    fill(img, capsule(480 + side * 30, 47, 480 + side * 120, 47, 1.5f),
         linear(480 + side * 30, 0, withAlpha(kGold, 0.8f), 480 + side * 120, 0, withAlpha(kGold, 0)), 340, 40, 620, 54);
  // The shelf behind the four find-list slots, with a light well for each.
  fill(img, roundRect(160, 540, 800, 598, 18), solid({0, 0, 0, 0.32f}), 150, 536, 810, 600);
  stroke(img, roundRect(160, 540, 800, 598, 18), 1.5f, withAlpha(kGold, 0.45f), 150, 536, 810, 600);
  // Wells at 160-unit steps, 112 by 56 units. slotCard's card is as wide and 4 units taller, so
  // one centred on the same point covers its well completely.
  for (float cx : {240.f, 400.f, 560.f, 720.f}) {
    float x0 = cx - 56, x1 = cx + 56, y0 = kSlotY - 28, y1 = kSlotY + 28;
    fill(img, roundRect(x0, y0, x1, y1, 14), linear(0, y0, lighter(kGold, 0.3f), 0, y1, darker(kGold, 0.4f)), x0, y0, x1, y1);
    fill(img, roundRect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, 11), linear(0, y0, rgb(235, 222, 195), 0, y1, rgb(255, 250, 235)), x0, y0, x1, y1);
    // A shaded strip under the upper edge makes the well look sunk.
    fill(img, roundRect(x0 + 4, y0 + 4, x1 - 4, y0 + 12, 6), solid({0, 0, 0, 0.12f}), x0, y0, x1, y0 + 14);
  }
  return img;
}

std::vector<Image> glyphFrames(float scale) {
  TextStyle t;
  t.size = 26;
  t.top = rgb(255, 255, 255);
  t.bottom = rgb(220, 230, 255);
  t.outline = kInk;
  t.outlineWidth = 2.5f;
  std::vector<Image> frames;
  // One frame for each printable ASCII character in code order, so a character's frame is its code
  // less 32: 'A' (65) is frame 33. Adding or dropping a code at the start would shift all the
  // others.
  for (int c = 32; c <= 126; ++c) {
    Image img(36, 36, scale);
    drawText(img, 3 - 1, 2, std::string(1, static_cast<char>(c)), t);
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> spinnerFrames(float scale) {
  std::vector<Image> frames;
  for (int f = 0; f < 8; ++f) {
    Image img(32, 32, scale);
    for (int k = 0; k < 8; ++k) {
      float a = (k - f) * kPi / 4, age = static_cast<float>((k - f + 8) % 8) / 8;
      fill(img, circle(16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 3.2f), solid({1, 1, 1, 0.25f + 0.75f * (1 - age)}));
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

// A flat strip with square corners: gradient, a darker line of 4 units at the foot and a light
// upper part. With an empty text it serves as the ground for an icon.
Image banner(int w, int h, const std::string& text, Color base, int size, float scale) {
  Image img(w, h, scale);
  fill(img, roundRect(0, 0, w, h, 0), linear(0, 0, lighter(base, 0.2f), 0, h, darker(base, 0.2f)));
  fill(img, roundRect(0, h - 4, w, h, 0), solid(darker(base, 0.45f)));
  fill(img, roundRect(0, 0, w, h * 0.45f, 0), solid({1, 1, 1, 0.12f}));
  TextStyle t = labelStyle(size, base);
  drawText(img, w / 2.f, h / 2.f - textMiddle(t), text, t, Align::Centre);
  return img;
}

Image corvaneLogo(float scale) {
  Image img(300, 80, scale);
  plate(img, 4, 4, 296, 70, 20, rgb(30, 40, 80), false);
  // A stylised bird (a raven's wing) beside the name.
  fill(img, polygon({{26, 50}, {48, 18}, {62, 32}, {78, 16}, {70, 50}}), linear(0, 16, rgb(140, 200, 255), 0, 50, rgb(60, 110, 200)));
  TextStyle t = labelStyle(38, rgb(30, 40, 80));
  t.top = rgb(255, 255, 255);
  t.bottom = rgb(170, 210, 255);
  // Centred at 180 rather than at the plate's middle of 150, as the wing takes the space from 26
  // to 78.
  drawText(img, 180, 14, "Corvane", t, Align::Centre);
  return img;
}

Image trophyLogo(float scale) {
  Image img(256, 110, scale);
  plate(img, 4, 10, 252, 100, 24, kPurple, false);
  // The cup, its foot and its handles are all placed from this one point, so they move as a group;
  // the two words are centred separately at 156.
  float cx = 46, cy = 52;
  fill(img, unite(roundRect(cx - 18, cy - 24, cx + 18, cy + 4, 12), roundRect(cx - 5, cy, cx + 5, cy + 18, 2)),
       linear(0, cy - 24, rgb(255, 240, 140), 0, cy + 20, rgb(220, 150, 20)));
  fill(img, roundRect(cx - 14, cy + 16, cx + 14, cy + 24, 3), solid(rgb(160, 100, 20)));
  // A ring of no thickness is just a circle line, which the stroke widens to 3 units for a handle.
  stroke(img, ring(cx - 18, cy - 12, 8, 0), 3, rgb(230, 170, 40), cx - 30, cy - 24, cx, cy);
  stroke(img, ring(cx + 18, cy - 12, 8, 0), 3, rgb(230, 170, 40), cx, cy - 24, cx + 30, cy);
  TextStyle t = labelStyle(30, kPurple);
  drawText(img, 156, 22, "TOP", t, Align::Centre);
  drawText(img, 156, 54, "SCORES", labelStyle(24, kPurple), Align::Centre);
  return img;
}

// Stands for a picture: a light panel with a mountain line and a sun, all within the panel's 20 to
// 86 by 30 to 78.
Image placeholder(float scale) {
  Image img(106, 106, scale);
  fill(img, roundRect(0, 0, 106, 106, 16), linear(0, 0, rgb(190, 215, 235), 0, 106, rgb(140, 170, 200)));
  fill(img, roundRect(20, 30, 86, 78, 8), solid({1, 1, 1, 0.7f}));
  fill(img, polygon({{26, 72}, {46, 48}, {60, 62}, {70, 54}, {82, 72}}), solid(rgb(120, 150, 180)));
  fill(img, circle(72, 42, 6), solid(rgb(250, 200, 80)));
  return img;
}

// The more-games page draws this 10 pixels past the right edge of the view,
// so the button keeps that margin clear.
Image storePlay(float scale) {
  Image img(110, 44, scale);
  plate(img, 2, 2, 96, 38, 16, kGreen, false);
  TextStyle t = labelStyle(20, kGreen);
  // 49 and 20 are the middle of the plate, not of the picture, which is wider by the clear margin.
  drawText(img, 49, 20 - textMiddle(t), "PLAY", t, Align::Centre);
  return img;
}

Image tableBack(float scale) {
  Image img(360, 30, scale);
  fill(img, roundRect(1, 1, 359, 29, 8), linear(0, 0, rgb(90, 70, 150, 0.9f), 0, 30, rgb(50, 35, 100, 0.9f)));
  // The outline keeps one unit from the picture's edge to leave room for the line's own width.
  stroke(img, roundRect(1, 1, 359, 29, 8), 1.5f, withAlpha(kGold, 0.7f), 0, 0, 360, 30);
  return img;
}

// The More Games button of the main screen, breathing: a little smaller and
// back again over its four frames.
std::vector<Image> moreGamesFrames(float scale) {
  std::vector<Image> frames;
  for (int f = 0; f < 4; ++f) {
    // The middle two frames are highlighted. The plate is made without text because labelButton
    // sets a single line, and this button needs two.
    Image big = labelButton(132, 80, "", kOrange, f == 1 || f == 2, 18, scale);
    TextStyle t = labelStyle(17, kOrange);
    drawText(big, 66, 12, "MORE", t, Align::Centre);
    drawText(big, 66, 34, "GAMES", t, Align::Centre);
    // The scales are 1, 0.965, 0.95 and 0.965, so going from the last frame back to the first is
    // as smooth as the other steps.
    float s = 1.f - 0.05f * std::abs(std::sin(f * kPi / 4));
    Image frame(132, 80, scale);
    // Shrinks the finished button about its centre (66, 40), lettering included, so all of it
    // moves as one.
    drawTransformed(frame, big, 66, 40, 66, 40, s, 0);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The test overlay's two tiles.
std::vector<Image> overlayTiles(float scale) {
  std::vector<Image> tiles;
  for (const Color c : {Color{0.2f, 1, 0.4f, 0.35f}, Color{1, 0.3f, 0.8f, 0.35f}}) {
    Image t(64, 64, scale);
    stroke(t, roundRect(0, 0, 64, 64, 0), 2, c, 0, 0, 64, 64);
    fill(t, circle(32, 32, 3), solid(c));
    tiles.push_back(std::move(t));
  }
  return tiles;
}

}  // namespace

// Adds the sprites' entries to index and returns true only if all five sheets were written. The
// sheets are filled here one after another; threads come in for the writing alone.
bool buildInterface(const std::string& dir, nlohmann::json& index) {
  // Every sprite's frames are drawn at 1x and again at 2x, its sharper copy
  // (docs/assets.md): `frames` draws them at a scale.
  using Frames = std::function<std::vector<Image>(float)>;
  // make is centred or topLeft and so decides the sprite's origin. The same frames function draws
  // both copies, which keeps their number and order equal; it must therefore take its sizes from
  // the scale it is given.
  const auto both = [](Sprite (*make)(std::string, std::vector<Image>, double), const std::string& name, const Frames& frames,
                       double speed = 0) {
    Sprite s = make(name, frames(1), speed);
    s.sharp = frames(2);
    return s;
  };
  // A sprite of one frame.
  const auto one = [](std::function<Image(float)> draw) -> Frames {
    // The painter is moved into the returned function, which then owns it and can outlive the call
    // to one.
    return [draw = std::move(draw)](float k) { return std::vector<Image>{draw(k)}; };
  };
  // The main screen's controls have a sheet of their own, so the first
  // screen of the game waits for a seventh of the interface's pixels.
  Sheet menu("menu.png");
  // Frame 0 is the button at rest, frame 1 the highlighted one. Capturing draw by reference is
  // enough because both calls the function before it returns.
  auto twoStates = [&](const std::string& name, auto draw) {
    menu.add(both(centred, name, [&](float k) { return std::vector<Image>{draw(false, k), draw(true, k)}; }));
  };
  twoStates("spr_play_button", [](bool h, float k) { return labelButton(260, 104, "PLAY", kGreen, h, 50, k); });
  twoStates("spr_help_button", [](bool h, float k) { return labelButton(220, 88, "HELP", kBlue, h, 40, k); });
  twoStates("spr_exit_button", [](bool h, float k) { return roundButton(90, kRed, h, powerIcon, k); });
  menu.add(both(centred, "spr_sound_button", [](float k) {
    // Frames in order: sound on, sound on highlighted, sound off in grey. The off state has no
    // highlighted frame.
    return std::vector<Image>{roundButton(90, kBlue, false, soundOnIcon, k), roundButton(90, kBlue, true, soundOnIcon, k),
                              roundButton(90, rgb(120, 120, 140), false, soundOffIcon, k)};
  }));
  menu.add(both(centred, "spr_more_apps", moreGamesFrames, 0.025));

  // The level's controls, marks and notices; the level map's and the More
  // Games page's parts have a sheet of their own, so the first level waits
  // for none of theirs.
  Sheet ui("ui.png");
  ui.add(both(centred, "spr_loading", spinnerFrames, 0.25));
  ui.add(both(centred, "spr_hog_exit", [](float k) {
    // Unlike the menu's buttons, the second frame is darker, not lighter.
    return std::vector<Image>{roundButton(76, kRed, false, closeIcon, k), roundButton(76, darker(kRed, 0.25f), false, closeIcon, k)};
  }));
  ui.add(both(centred, "spr_hint", one([](float k) { return roundButton(76, kGold, false, magnifierIcon, k); })));
  ui.add(both(centred, "spr_outline", one([](float k) { return slotCard(false, k); })));
  ui.add(both(centred, "spr_cross", one([](float k) { return slotCard(true, k); })));
  ui.add(both(centred, "spr_right", rightFrames, 0.5));
  ui.add(both(centred, "spr_wrong", wrongFrames, 0.5));
  ui.add(both(centred, "spr_level_clear", one([](float k) { return notice("LEVEL CLEAR!", "Tap to continue", rgb(255, 210, 60), true, k); })));
  ui.add(both(centred, "spr_game_over", one([](float k) { return notice("LEVEL FAILED", "Tap to continue", rgb(255, 110, 90), false, k); })));
  ui.add(both(topLeft, "spr_tile_overlay", overlayTiles));
  Sprite logo = both(centred, "spr_logo", one(corvaneLogo));
  // The logo keeps the horizontal origin that centred gave it but is now placed by its top edge.
  // This must happen before the sprite is moved into the sheet.
  logo.yorigin = 0;
  ui.add(std::move(logo));

  Sheet board("board.png");
  board.add(both(centred, "spr_play_levelmap", one([](float k) { return labelButton(200, 80, "PLAY", kGreen, false, 38, k); })));
  board.add(both(centred, "spr_exit_levelmap", one([](float k) { return labelButton(200, 80, "MENU", kPurple, false, 38, k); })));
  board.add(both(centred, "spr_refresh", one([](float k) { return roundButton(70, kBlue, false, refreshIcon, k); })));
  board.add(both(centred, "spr_logout", one([](float k) { return labelButton(96, 44, "LOG OUT", kRed, false, 15, k); })));
  for (const bool up : {true, false})
    board.add(both(centred, up ? "spr_scroll_up" : "spr_scroll_down", one([up](float k) {
      // Wraps arrowIcon, which takes a direction, in the four arguments roundButton passes. up is
      // copied into both lambdas, so neither depends on the loop variable.
      return roundButton(52, kOrange, false, [up](Image& i, float x, float y, float r) { arrowIcon(i, x, y, r, up); }, k);
    })));
  board.add(both(centred, "sprLogo", one(trophyLogo)));
  board.add(both(topLeft, "spr_mg_just_launched", one([](float k) { return banner(904, 50, "JUST LAUNCHED", kBlue, 28, k); })));
  board.add(both(topLeft, "spr_mg_most_played", one([](float k) { return banner(904, 50, "MOST PLAYED", kOrange, 28, k); })));
  board.add(both(topLeft, "spr_mg_exit", one([](float k) {
    // A square-cornered cap of the same height as the two headings, with the cross at its middle
    // (28, 25).
    Image exit = banner(56, 50, "", kRed, 20, k);
    closeIcon(exit, 28, 25, 24);
    return exit;
  })));
  board.add(both(topLeft, "sPlay", one(storePlay)));
  board.add(both(topLeft, "spr_mg_placeholder", one(placeholder)));
  board.add(both(topLeft, "sprTableBack", one(tableBack)));

  Sheet hud("hud.png");
  hud.add(both(topLeft, "spr_layout", one([](float k) { return layoutFrame(k); })));
  Sheet glyphs("glyphs.png");
  glyphs.add(both(topLeft, "spr_glyphs", glyphFrames));
  // Packing the sheets is most of the interface's time: side by side.
  const Sheet* sheets[] = {&menu, &ui, &board, &hud, &glyphs};
  // Each thread writes to its own element of these two arrays, so no lock is needed. written is a
  // plain array because the elements of a vector<bool> can share a byte, and writing neighbours
  // from several threads would then be a race.
  nlohmann::json parts[std::size(sheets)];
  bool written[std::size(sheets)] = {};
  std::vector<std::thread> writers;
  // i is captured by value; by reference a thread might see a later index. The sheets are captured
  // by reference and must not change until the join.
  for (std::size_t i = 0; i < std::size(sheets); ++i)
    writers.emplace_back([&, i] { written[i] = sheets[i]->write(dir, parts[i]); });
  // The join has to come before parts and written are read, and before the sheets go out of scope.
  for (std::thread& w : writers) w.join();
  // Merged in the order of the list, not in the order the threads finish, so the result is the
  // same on each run; if two parts held the same key, the later sheet's entry would replace the
  // earlier one.
  for (const nlohmann::json& part : parts) index.update(part);
  return std::all_of(std::begin(written), std::end(written), [](bool w) { return w; });
}

// ---- screens -----------------------------------------------------------------

const char* const kScreens[5] = {"Main_Screen_BG.jpg", "Help_Screen_BG.jpg", "Level_Map_BG.jpg", "Level_Map_Clear.jpg",
                                 "Level_Map_Fail.jpg"};

namespace {

// Also fills the strip from 600 down on the title and help screens and the lower left corner of
// the level maps.
constexpr Color kKey{20 / 255.f, 16 / 255.f, 40 / 255.f, 1};  // the screens' room colour

// Dusk over hills with a lit manor: the title screen's world.
void duskScenery(Image& img, Rng& rng) {
  // Painted from the sky forwards, each layer hiding the foot of the one before. The random
  // numbers are taken in this order, so adding or removing a draw changes everything that follows
  // it, and no draw may depend on the picture's scale or the two copies would differ.
  verticalGradient(img, 0, 640, rgb(40, 30, 100), rgb(250, 150, 120));
  for (int i = 0; i < 140; ++i) {
    float x = rng.uniform(0, 960), y = rng.uniform(0, 330), r = rng.uniform(0.6f, 1.8f);
    fill(img, circle(x, y, r), solid({1, 1, 0.95f, rng.uniform(0.3f, 0.9f)}), x - 3, y - 3, x + 3, y + 3);
  }
  glow(img, 130, 110, 120, {1, 0.95f, 0.8f, 0.35f});
  fill(img, circle(130, 110, 40), radial(118, 98, 56, rgb(255, 252, 235), rgb(240, 220, 170)), 80, 60, 180, 160);
  for (auto [x, y, r] : {std::tuple{116.f, 100.f, 7.f}, {144.f, 124.f, 5.f}, {138.f, 92.f, 4.f}})
    fill(img, circle(x, y, r), solid({0.85f, 0.78f, 0.6f, 0.45f}), x - r - 1, y - r - 1, x + r + 1, y + r + 1);
  clouds(img, rng, 5, 200, 320, 0.25f);
  hills(img, rng, 420, 40, rgb(110, 70, 140));
  // The manor on the hill.
  Color house = rgb(55, 35, 80);
  fill(img, roundRect(600, 300, 860, 470, 0), solid(house), 600, 300, 860, 470);
  fill(img, polygon({{585, 305}, {730, 220}, {875, 305}}), solid(house), 580, 218, 880, 306);
  fill(img, roundRect(690, 240, 730, 320, 0), solid(house), 690, 240, 730, 320);
  fill(img, polygon({{680, 245}, {710, 190}, {740, 245}}), solid(house), 678, 188, 742, 246);
  // A moonlit rim on the roof, a lit door.
  stroke(img, polygon({{585, 305}, {730, 220}, {875, 305}}), 2, {0.85f, 0.8f, 1, 0.35f}, 580, 216, 880, 250);
  glow(img, 730, 440, 40, {1, 0.8f, 0.4f, 0.35f});
  // A bright frame with the door 4 units inside it. The shapes run to 476 but painting stops at
  // 470, the foot of the walls, which cuts off their rounded lower corners.
  fill(img, roundRect(714, 410, 746, 476, 6), solid(rgb(255, 200, 110)), 712, 408, 748, 470);
  fill(img, roundRect(718, 414, 742, 476, 4), solid(rgb(120, 70, 50)), 712, 408, 748, 470);
  fill(img, circle(737, 442, 2), solid(rgb(255, 220, 140)), 733, 438, 741, 446);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) {
      float x = 620 + c * 48.f, y = 330 + r * 60.f;
      // Skips the window that would span 716 to 736, behind the door at 714 to 746. No random
      // number is taken for it.
      if (r == 1 && c == 2) continue;  // the door
      bool lit = rng.chance(0.7f);
      if (lit) glow(img, x + 10, y + 14, 26, {1, 0.8f, 0.4f, 0.3f});
      fill(img, roundRect(x, y, x + 20, y + 30, 2), solid(lit ? rgb(255, 210, 120) : rgb(80, 60, 100)), x, y, x + 20, y + 30);
      // Two bars in the wall's colour divide the window into four panes.
      fill(img, roundRect(x + 9, y, x + 11, y + 30, 0), solid(house), x, y, x + 20, y + 30);
      fill(img, roundRect(x, y + 13, x + 20, y + 15, 0), solid(house), x, y, x + 20, y + 30);
    }
  hills(img, rng, 500, 30, rgb(70, 40, 100));
  for (int i = 0; i < 9; ++i) {
    float x = rng.uniform(0, 960), h = rng.uniform(90, 170), base = 525;
    // The position and height are drawn before this test, so a skipped tree still uses two
    // numbers; fewer than nine trees may appear.
    if (x > 560 && x < 900) continue;  // keep the manor in view
    Color c = rgb(45, 25, 70);
    fill(img, roundRect(x - 4, base - h * 0.2f, x + 4, base, 1), solid(c), x - 5, base - h, x + 5, base);
    for (int k = 0; k < 3; ++k) {
      // Three overlapping tiers, widening downwards. For h = 100 they span 425 to 474, 450 to 492
      // and 475 to 510, with half widths of 16, 23 and 30.
      float top = base - h + k * h * 0.25f, bottom = base - h * 0.15f - (2 - k) * h * 0.18f, half = h * (0.16f + k * 0.07f);
      fill(img, polygon({{x, top}, {x + half, bottom}, {x - half, bottom}}), solid(c), x - half, top, x + half, bottom);
    }
  }
  hills(img, rng, 585, 20, rgb(35, 20, 55));
  fill(img, roundRect(-10, 600, 970, 650, 0), solid(kKey), 0, 598, 960, 640);
}

// A centred golden heading; y is the top of the em box. Outline, shadow offset and blur are
// fractions of the size, so headings keep the same look: size 104 gets an outline of 8 and a blur
// of 5.2.
void title(Image& img, float y, const std::string& text, int size) {
  TextStyle t;
  t.size = size;
  t.top = rgb(255, 250, 200);
  t.bottom = rgb(250, 170, 40);
  t.outline = rgb(70, 30, 10);
  t.outlineWidth = size / 13.f;
  t.shadow = {0.05f, 0, 0.1f, 0.7f};
  t.shadowDy = size / 12.f;
  t.shadowBlur = size / 20.f;
  drawText(img, 480, y, text, t, Align::Centre);
}

void mainScreen(Image& img, Rng& rng) {
  duskScenery(img, rng);
  glow(img, 480, 200, 330, {1, 0.85f, 0.5f, 0.25f});
  title(img, 110, "Hidden", 104);
  title(img, 205, "Objects", 96);
  // A magnifying glass leaning on the title.
  float gx = 790, gy = 205;
  // The handle goes first and starts about 54 units from the glass's centre, so the 12-unit rim
  // drawn around radius 52 hides the joint.
  fill(img, capsule(gx + 38, gy + 38, gx + 90, gy + 90, 12), linear(gx, 0, rgb(140, 80, 40), gx + 90, 0, rgb(80, 40, 20)));
  // The glass is translucent, so what lies behind it stays visible.
  fill(img, circle(gx, gy, 52), radial(gx - 18, gy - 18, 70, rgb(240, 252, 255, 0.45f), rgb(160, 210, 245, 0.2f)));
  fill(img, ellipse(gx - 20, gy - 22, 16, 9), solid({1, 1, 1, 0.6f}));
  stroke(img, circle(gx, gy, 52), 12, rgb(240, 190, 70), gx - 66, gy - 66, gx + 66, gy + 66);
  for (int i = 0; i < 14; ++i) sparkle(img, rng.uniform(120, 840), rng.uniform(90, 300), rng.uniform(6, 16), {1, 1, 0.85f, 0.9f});
}

// A level as the player sees it, at full size: a shelf of things over a
// floor, the HUD frame, the buttons, four listed pictures, the countdown.
Image levelPreview(float scale) {
  // Built like the real level, from wall and shelves to the things, then the HUD over them. It
  // reuses layoutFrame, roundButton and slotCard, so a change to those shows up in the help
  // picture too.
  Image level(960, 640, scale);
  verticalGradient(level, 0, 430, rgb(236, 214, 178), rgb(205, 176, 136));
  for (float x = 30; x < 960; x += 60) fill(level, roundRect(x, 0, x + 22, 430, 0), solid({1, 1, 1, 0.12f}), x, 0, x + 22, 430);
  verticalGradient(level, 430, 640, rgb(150, 100, 65), rgb(110, 70, 45));
  for (float y : {250.f, 380.f}) {
    fill(level, roundRect(120, y + 8, 840, y + 26, 4), solid({0, 0, 0, 0.25f}), 110, y, 850, y + 30);
    fill(level, roundRect(100, y - 6, 860, y + 10, 3), linear(0, y - 6, rgb(170, 115, 70), 0, y + 10, rgb(115, 75, 45)), 100, y - 8, 860, y + 12);
  }
  // x is the middle of a thing and y its foot: 250 and 380 stand on the two shelves, 520 on the
  // floor.
  const struct {
    char32_t code;
    float x, y, side;
  } things[] = {{0x1FAD6, 190, 250, 72}, {0x1F4DA, 320, 250, 64}, {0x23F0, 450, 250, 58}, {0x1FAB4, 590, 250, 74},
                {0x1F56F, 720, 250, 66}, {0x1F9F8, 200, 380, 70}, {0x1F511, 330, 380, 50}, {0x1F34E, 440, 380, 52},
                {0x1F3A9, 560, 380, 64}, {0x1F9ED, 680, 380, 56}, {0x1F41A, 790, 380, 54}, {0x1F392, 300, 520, 80},
                {0x1F45F, 620, 520, 74}};
  // An emoji fitted to a square of that many units.
  const auto thing = [scale](char32_t code, float side) {
    // emojiFitted counts in pixels, so the side is multiplied by the scale; setting e.scale
    // afterwards makes width and height read in units again. A side of 72 at 2x is fitted to 144
    // pixels and still counts as 72 units.
    Image e = emojiFitted(code, static_cast<int>(side * scale));
    e.scale = scale;
    return e;
  };
  for (const auto& t : things) {
    Image e = thing(t.code, t.side);
    // The silhouette has a margin of 6 around the thing, so offsets of -3 and -4 put the shadow 3
    // units right of it and 2 below. It goes down before the thing itself.
    composite(level, silhouette(e, {0, 0, 0, 0.3f}, 3, 6), static_cast<int>(t.x - e.width() / 2) - 3, static_cast<int>(t.y - e.height()) - 4);
    composite(level, e, static_cast<int>(t.x - e.width() / 2), static_cast<int>(t.y - e.height()));
  }
  composite(level, layoutFrame(scale), 0, 0);
  // Places a part by its centre, the way the socket and slot positions are given.
  auto at = [&](const Image& part, float cx, float cy) {
    composite(level, part, static_cast<int>(cx - part.width() / 2), static_cast<int>(cy - part.height() / 2));
  };
  at(roundButton(76, kRed, false, closeIcon, scale), 52, 50);
  at(roundButton(76, kGold, false, magnifierIcon, scale), 908, 50);
  // All four also appear in things above, so the list shown can really be found in the picture;
  // keep it so when changing either.
  const char32_t listed[] = {0x1F511, 0x1FAD6, 0x1F9ED, 0x1F3A9};
  for (int k = 0; k < 4; ++k) {
    at(slotCard(false, scale), 240 + 160.f * k, 566);
    Image item = thing(listed[k], 46);
    // A plain patch covers the question mark of the empty slot card before the thing is drawn on
    // it.
    fill(level, roundRect(186 + 160.f * k, 541, 294 + 160.f * k, 591, 9), solid(rgb(255, 250, 235)));
    at(item, 240 + 160.f * k, 566);
  }
  TextStyle hud;
  hud.size = 26;
  drawText(level, 118, 30, "1250", hud);
  drawText(level, 806, 30, "3", hud);
  hud.size = 40;
  drawText(level, 688, 20, "45", hud);
  return level;
}

// Two fingertips spreading apart: the zoom.
void spreadIcon(Image& img, float cx, float cy, float r) {
  for (float side : {-1.f, 1.f}) {
    // side = 1 is the fingertip up and to the right, side = -1 the one down and to the left; the
    // sign is reversed for y because it grows downwards.
    const float x = cx + side * r * 0.45f, y = cy - side * r * 0.45f;
    fill(img, circle(x, y, r * 0.28f), solid({1, 1, 1, 0.85f}), x - r, y - r, x + r, y + r);
    stroke(img, circle(x, y, r * 0.28f), 2.5f, kPurple, x - r, y - r, x + r, y + r);
    const float ax = cx + side * r * 1.05f, ay = cy - side * r * 1.05f;
    // The arrows end 1.05r out along both axes, beyond the fingertips' limits, hence the wider
    // limits of 2r.
    fill(img, capsule(x + side * r * 0.3f, y - side * r * 0.3f, ax, ay, 2.5f), solid(kPurple), cx - 2 * r, cy - 2 * r, cx + 2 * r, cy + 2 * r);
    fill(img, polygon({{ax + side * 6, ay - side * 6}, {ax - side * 9, ay - side * 3}, {ax + side * 3, ay + side * 9}}), solid(kPurple),
         cx - 2 * r, cy - 2 * r, cx + 2 * r, cy + 2 * r);
  }
}

void helpScreen(Image& img, Rng& rng) {
  duskScenery(img, rng);
  // The veil stops at 598 so the bottom strip keeps its exact colour.
  fill(img, roundRect(0, 0, 960, 640, 0), solid({0.05f, 0.02f, 0.12f, 0.5f}), 0, 0, 960, 598);
  title(img, 8, "How to Play", 50);
  // The level, shrunk, in a golden frame.
  constexpr float kScale = 0.6f, kLeft = 192, kTop = 84;
  // resize takes pixels, so the scale is multiplied in: 576 by 384 at 1x and twice that at 2x.
  // Rounding matters because 0.6 has no exact binary form, and cutting the product off could lose
  // a pixel.
  const Image level = resize(levelPreview(img.scale), static_cast<int>(std::lround(960 * kScale * img.scale)),
                             static_cast<int>(std::lround(640 * kScale * img.scale)));
  const float levelW = level.width(), levelH = level.height();
  fillSoft(img, roundRect(kLeft - 2, kTop + 6, kLeft + levelW + 6, kTop + levelH + 10, 14), {0, 0, 0, 0.6f}, 10, 0, 0, 960, 640);
  fill(img, roundRect(kLeft - 7, kTop - 7, kLeft + levelW + 7, kTop + levelH + 7, 14),
       linear(0, kTop, lighter(kGold, 0.35f), 0, kTop + levelH, darker(kGold, 0.4f)));
  composite(img, level, static_cast<int>(kLeft), static_cast<int>(kTop));
  // Turns a point of the full-size level into one on this screen: (800, 458) becomes (672, 358.8).
  const auto mini = [&](float x, float y) { return std::pair{kLeft + x * kScale, kTop + y * kScale}; };
  spreadIcon(img, mini(800, 458).first, mini(800, 458).second, 34);
  // Each part named beside it, a line to the part.
  TextStyle head = labelStyle(24, kPurple);
  head.top = rgb(255, 240, 170);
  head.bottom = kGold;
  TextStyle note;
  note.face = "DejaVuSans.ttf";
  note.size = 16;
  note.top = note.bottom = rgb(240, 232, 255);
  // The part positions repeat coordinates from layoutFrame and levelPreview, such as 52, 50 for
  // the exit button, and have to follow any change there. The Zoom entry points to where
  // spreadIcon was drawn just above.
  const struct {
    const char* name;
    const char* what;
    float labelX, labelY;  // the label's anchor; the text runs away from the picture
    float partX, partY;    // the part, in the level's own pixels
    Align align;
  } parts[] = {
      {"Exit", "leave the level", 168, 170, 52, 50, Align::Right},
      {"Countdown", "one minute", 800, 14, 698, 10, Align::Left},
      {"Hint", "shows one thing", 800, 120, 908, 50, Align::Left},
      {"Zoom", "spread two fingers", 800, 330, 800, 458, Align::Left},
      {"Find list", "find these four", 168, 424, 160, 566, Align::Right},
  };
  for (const auto& p : parts) {
    const auto [px, py] = mini(p.partX, p.partY);
    // The line leaves from the side of the label that faces the picture, 8 units past the text's
    // edge and level with the gap between its two rows.
    const float lineX = p.align == Align::Right ? p.labelX + 8 : p.labelX - 8, lineY = p.labelY + 26;
    // The wider of the two rows plus 12 units on either side. x0 is the box's left edge: a
    // right-aligned text ends at labelX, so its box ends at labelX + 12 and starts one width
    // before that.
    const float width = std::max(textWidth(p.name, head), textWidth(p.what, note)) + 24;
    const float x0 = p.align == Align::Right ? p.labelX - width + 12 : p.labelX - 12;
    fillSoft(img, roundRect(x0, p.labelY - 4, x0 + width, p.labelY + 58, 14), {0.06f, 0.03f, 0.14f, 0.55f}, 8, x0 - 10,
             p.labelY - 14, x0 + width + 10, p.labelY + 68);
    fill(img, capsule(lineX, lineY, px, py, 1.6f), solid(withAlpha(kGold, 0.9f)), 0, 0, 960, 640);
    fill(img, circle(px, py, 6), solid(rgb(255, 255, 255)), px - 8, py - 8, px + 8, py + 8);
    fill(img, circle(px, py, 4), solid(kGold), px - 8, py - 8, px + 8, py + 8);
    drawText(img, p.labelX, p.labelY, p.name, head, p.align);
    drawText(img, p.labelX, p.labelY + 32, p.what, note, p.align);
  }
  TextStyle tap = labelStyle(26, kPurple);
  drawText(img, 480, 535, "Tap anywhere to return", tap, Align::Centre);
  fill(img, roundRect(-10, 600, 970, 650, 0), solid(kKey), 0, 598, 960, 640);
}

// The background of the level map and of the two result screens. It draws the row names without
// values; kind changes the ribbon's colour, the heading and the sparkles, nothing else.
void levelMap(Image& img, Rng& rng, int kind) {  // 0 neutral, 1 cleared, 2 failed
  // The title screen's dusk, dimmed behind the cards.
  duskScenery(img, rng);
  fill(img, roundRect(-10, -10, 970, 650, 0), solid({0.06f, 0.03f, 0.14f, 0.55f}));
  // Left card: the run's progress.
  card(img, 40, 100, 480, 470, 22, rgb(70, 45, 120), rgb(40, 25, 75), kGold);
  TextStyle label = labelStyle(19, kPurple);
  label.top = label.bottom = rgb(255, 215, 110);
  const char* labels[] = {"LEVEL", "OBJECTS FOUND", "SCORE", "MULTIPLIER", "TIME BONUS", "BEST SCORE"};
  for (int i = 0; i < 6; ++i) {
    // Rows 55 units apart, from 142 to 417; the first has no dividing line above it.
    float y = 142 + i * 55.f;
    if (i) fill(img, roundRect(62, y - 14, 458, y - 12, 1), solid({1, 1, 1, 0.12f}), 60, y - 16, 460, y - 10);
    drawText(img, 70, y + 5, labels[i], label);
  }
  // Right card: the leaderboard, a darker band behind its rows.
  card(img, 505, 95, 930, 520, 22, rgb(255, 248, 230), rgb(235, 220, 190), kGold);
  fill(img, roundRect(515, 175, 880, 505, 12), solid({0.12f, 0.08f, 0.22f, 0.82f}), 515, 175, 880, 505);
  // Bottom strip behind the rank line.
  fill(img, roundRect(0, 545, 960, 640, 0), linear(0, 545, rgb(50, 30, 90), 0, 640, rgb(25, 15, 50)), 0, 545, 960, 640);
  fill(img, roundRect(0, 545, 960, 548, 0), solid(kGold), 0, 544, 960, 549);
  fill(img, roundRect(455, 555, 870, 625, 14), solid({0, 0, 0, 0.3f}), 450, 550, 875, 630);
  // Title banner: a ribbon at the top.
  Color ribbon = kind == 1 ? rgb(60, 170, 70) : kind == 2 ? rgb(200, 50, 50) : rgb(120, 80, 200);
  // The ribbon's tails go first and reach 20 units under the plate, which starts at 240 and hides
  // their inner ends.
  fill(img, polygon({{220, 22}, {180, 50}, {220, 78}, {260, 78}, {260, 22}}), solid(darker(ribbon, 0.35f)), 170, 20, 262, 80);
  fill(img, polygon({{740, 22}, {780, 50}, {740, 78}, {700, 78}, {700, 22}}), solid(darker(ribbon, 0.35f)), 698, 20, 790, 80);
  plate(img, 240, 10, 720, 86, 18, ribbon, false);
  title(img, 18, kind == 1 ? "LEVEL CLEARED!" : kind == 2 ? "GAME OVER" : "LEVEL MAP", 50);
  // These draws come after the scenery has taken its numbers, so they don't disturb it.
  if (kind == 1)
    for (int i = 0; i < 8; ++i) sparkle(img, rng.uniform(250, 710), rng.uniform(14, 84), rng.uniform(5, 10), {1, 1, 0.8f, 0.9f});
  // Sets a 16-unit square in the lower left corner to the exact colour, pixel by pixel. at and h
  // count pixels, so the side is 32 at 2x.
  const int corner = static_cast<int>(16 * img.scale);  // pixels
  for (int y = img.h - corner; y < img.h; ++y)
    for (int x = 0; x < corner; ++x) img.at(x, y) = {kKey.r, kKey.g, kKey.b, 1};
}

}  // namespace

// Paints one screen and writes it under dir in both sizes; true if both were written. A name that
// isn't in kScreens gets the neutral level map.
bool buildScreen(const std::string& file, const std::string& dir) {
  // The picture, then its sharper copy (docs/assets.md): painted again at
  // twice the resolution from the same random numbers.
  const auto paint = [&file](float scale) {
    Image img(960, 640, scale);
    // The seed comes from the name's length and two of its letters, so a screen looks the same on
    // each build: "Main_Screen_BG.jpg" gives 29041 + 558 + 77 + 110 = 29786. The three level maps
    // get different seeds and so different scenery. The name needs at least ten characters, as
    // file[10] is read.
    Rng rng(0x7171ull + file.size() * 31 + file[0] + file[10]);
    if (file == kScreens[0]) mainScreen(img, rng);
    else if (file == kScreens[1]) helpScreen(img, rng);
    else levelMap(img, rng, file == kScreens[3] ? 1 : file == kScreens[4] ? 2 : 0);
    return img;
  };
  const std::string sharp = file.substr(0, file.rfind('.')) + "@2x.jpg";
  // If the first file can't be written, the second is neither painted nor written.
  return writeJpeg(dir + "/" + file, paint(1), 90) && writeJpeg(dir + "/" + sharp, paint(2), 90);
}

// ---- promotion icons and the game's own icon ------------------------------------

namespace {

// A rounded square with rays, the game's emoji and an accent, drawn on a
// 256-unit square scaled to size pixels.
Image iconPicture(const PromoIcon& ic, int size) {
  // The picture has a scale of 1, so coordinates here are pixels and each measure is multiplied by
  // u: at size 128, u is 0.5 and the corner radius 24.
  const float u = size / 256.f;
  Image img(size, size);
  fill(img, roundRect(0, 0, size, size, 48 * u), linear(0, 0, ic.top, 0, size, ic.bottom));
  // The rays reach 300 units, beyond the 181 from the centre to a corner, so they cross the whole
  // square.
  const float c = 128 * u, far = 300 * u;
  for (int k = 0; k < 12; ++k) {
    float a0 = k * kPi / 6, a1 = a0 + kPi / 12;
    fill(img, polygon({{c, c}, {c + far * std::cos(a0), c + far * std::sin(a0)}, {c + far * std::cos(a1), c + far * std::sin(a1)}}),
         solid({1, 1, 1, 0.07f}), 0, 0, size, size);
  }
  // The rays also colour the area outside the rounded corners. A white plate of the same outline
  // serves as a mask, its alpha being the share of each pixel to keep.
  Image clip(size, size);  // keep the rays inside the rounded square
  fill(clip, roundRect(0, 0, size, size, 48 * u), solid({1, 1, 1, 1}));
  for (size_t p = 0; p < img.px.size(); ++p) {
    float k = clip.px[p].a;
    // Colours are premultiplied, so all four channels are scaled; scaling alpha alone would leave
    // bright corners.
    img.px[p] = {img.px[p].r * k, img.px[p].g * k, img.px[p].b * k, img.px[p].a * k};
  }
  glow(img, c, 136 * u, 110 * u, {1, 1, 0.9f, 0.3f});
  Image accent = emojiFitted(ic.accent, static_cast<int>(80 * u));
  // Skipped when the font lacks the emoji and the picture is empty. It is turned about its own
  // centre and drawn before the main emoji, which may overlap it.
  if (accent.w) drawTransformed(img, accent, 190 * u, 70 * u, accent.w / 2.f, accent.h / 2.f, 1, 12);
  Image main = emojiFitted(ic.main, static_cast<int>(150 * u));
  // The silhouette is larger than the emoji by this margin on each side, giving the blur room.
  // Subtracting it lines the two up; the added 4 and 8 units then move the shadow right and down.
  const int pad = static_cast<int>(12 * u);
  composite(img, silhouette(main, {0, 0, 0, 0.4f}, 6 * u, pad), static_cast<int>(c) - main.w / 2 - pad + static_cast<int>(4 * u),
            static_cast<int>(140 * u) - main.h / 2 - pad + static_cast<int>(8 * u));
  composite(img, main, static_cast<int>(c) - main.w / 2, static_cast<int>(140 * u) - main.h / 2);
  stroke(img, roundRect(2 * u, 2 * u, size - 2 * u, size - 2 * u, 46 * u), 3 * u, {1, 1, 1, 0.35f}, 0, 0, size, size);
  return img;
}

}  // namespace

// File names count from 1 while the catalogue counts from 0, so its first entry becomes game1.png.
// The first failure ends the run and leaves the files already written.
bool buildPromoIcons(const std::string& dir) {
  for (int i = 0; i < kPromoGames; ++i)
    if (!writePng(dir + "/promo/img/game" + std::to_string(i + 1) + ".png", iconPicture(kPromoCatalogue[i].icon, 256)))
      return false;
  return true;
}

// Paints this game's catalogue entry afresh for each size instead of shrinking one picture, so
// outlines and corners keep their proportions.
bool buildAppIcons(const std::string& dir) {
  for (int size : kAppIconSizes)
    if (!writePng(dir + "/icons/icon-" + std::to_string(size) + ".png", iconPicture(kPromoCatalogue[kThisGame].icon, size))) return false;
  return true;
}

}  // namespace assetgen
