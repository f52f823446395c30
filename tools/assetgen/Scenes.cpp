#include "Scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "Ambience.h"
#include "Atlas.h"
#include "Backdrop.h"
#include "Music.h"
#include "Objects.h"
#include "Painters.h"
#include "Text.h"
#include "rules/SceneRooms.h"

namespace assetgen {

static_assert(kRooms == hog::rules::kSceneRooms);

namespace {

using nlohmann::json;
using Kind = Surface::Kind;

// A thing's longer side at scale 1, by its size in life: the sizes are
// squeezed (a bicycle is not twenty rings long) but keep their order.
constexpr float kSizePx[6] = {0, 34, 44, 58, 88, 128};
// The play rules: a hidden object is at least this big on its short side,
// or, when elongated, at least this across and this long.
constexpr int kMinShort = 32, kMinNarrow = 24, kMinLong = 48;
// The pixels of a thing itself; its shadow is fainter.
constexpr float kSolid = 0.5f;
// Room around a thing in its picture, for its shadow.
constexpr int kPad = 10;
// Half the side of the square around a hidden object's position that stays its own.
constexpr int kTapMargin = 3;
// Decorations stand behind every hidden object.
constexpr int kDecorDepth = 150;
// The least share of a hidden object's own pixels that stays in view when
// things stand in front of it (the play rule's bound is half).
constexpr float kMinVisible = 0.6f;
// How far apart (pixels, centre to centre) two of one decoy stand: clutter,
// not a pair set out side by side.
constexpr float kRepeatApart = 300;
// How many times a room is painted and laid out afresh, from another seed,
// when some thing of it finds no place.
constexpr int kLayouts = 4;
// How much the picture's edges are darkened, the things there with them.
constexpr float kVignette = 0.3f;
// The scale of the sharper copy of a room's pictures (dense screens, the zoom).
constexpr float kSharp = 2;

struct Box {
  int l = 0, t = 0, r = 0, b = 0;  // [l, r) x [t, b)
  int w() const { return r - l; }
  int h() const { return b - t; }
};

bool inBand(const Box& b) { return b.l >= kBandLeft && b.r <= kBandRight && b.t >= kBandTop && b.b <= kBandBottom; }
bool apart(const Box& a, const Box& b) { return a.r <= b.l || b.r <= a.l || a.b <= b.t || b.b <= a.t; }

// A thing drawn for its place in the scene: its picture with its shadow.
struct Item {
  Image sprite;
  Image body;                   // the thing alone, without its shadow
  Box box;                      // the thing itself, within the sprite
  std::vector<std::uint8_t> solid;  // a sprite pixel of the thing itself
  int area = 0;                 // solid pixels
  float grown = 1;              // how much bigger than its size it had to be drawn, for the play rules
  float side = 0, deg = 0;      // the emoji's longer side (units) and its turn, as drawn
  bool isSolid(int x, int y) const { return x >= 0 && y >= 0 && x < sprite.w && y < sprite.h && solid[y * sprite.w + x]; }
  float bodyAlpha(int x, int y) const { return body.inside(x, y) ? body.at(x, y).a : 0.f; }
};

// ---- drawing a thing -----------------------------------------------------------

// The emoji cropped to its picture.
Image cropped(char32_t code) {
  Image raw = emoji(code);
  int x0, y0, x1, y1;
  if (raw.w == 0 || !opaqueBounds(raw, 0.02f, x0, y0, x1, y1)) return {};
  return crop(raw, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The angle (degrees) that turns the picture's long axis level, and how much
// longer than wide it is.
std::pair<float, float> mainAxis(const Image& part) {
  double sum = 0, mx = 0, my = 0;
  for (int y = 0; y < part.h; ++y)
    for (int x = 0; x < part.w; ++x) sum += part.at(x, y).a, mx += part.at(x, y).a * x, my += part.at(x, y).a * y;
  mx /= sum, my /= sum;
  double xx = 0, yy = 0, xy = 0;
  for (int y = 0; y < part.h; ++y)
    for (int x = 0; x < part.w; ++x) {
      const double a = part.at(x, y).a;
      xx += a * (x - mx) * (x - mx), yy += a * (y - my) * (y - my), xy += a * (x - mx) * (y - my);
    }
  const double theta = 0.5 * std::atan2(2 * xy, xx - yy);
  const double mean = (xx + yy) / 2, spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  const double elongation = std::sqrt((mean + spread) / std::max(mean - spread, 1e-9));
  return {static_cast<float>(-theta * 180 / 3.14159265), static_cast<float>(elongation)};
}

// The emoji turned and scaled to a longer side of `side` units, on a picture of that scale.
Image transformed(const Image& part, float side, float deg, float scale = 1) {
  const float s = side / std::max(part.w, part.h), rad = std::abs(deg) * 3.14159265f / 180.f;
  const int w = static_cast<int>(std::ceil((part.w * std::cos(rad) + part.h * std::sin(rad)) * s)) + 2 + 2 * kPad;
  const int h = static_cast<int>(std::ceil((part.w * std::sin(rad) + part.h * std::cos(rad)) * s)) + 2 + 2 * kPad;
  Image out(w, h, scale);
  drawTransformed(out, part, w / 2.f, h / 2.f, part.w / 2.f, part.h / 2.f, s, deg);
  return out;
}

Box solidBox(const Image& img) {
  Box b{img.w, img.h, 0, 0};
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.at(x, y).a > kSolid) b.l = std::min(b.l, x), b.t = std::min(b.t, y), b.r = std::max(b.r, x + 1), b.b = std::max(b.b, y + 1);
  return b;
}

// Whether a box meets the play rules' sizes.
bool bigEnough(int w, int h) {
  const int shortSide = std::min(w, h), longSide = std::max(w, h);
  return shortSide >= kMinShort || (shortSide >= kMinNarrow && longSide >= kMinLong);
}

// The pixel of the thing nearest its middle with the most square around it
// that is its own and in view (`open`, in sprite pixels), and how many of
// that square's pixels are.
template <typename Open>
std::tuple<int, int, int> tapPoint(const Item& item, Open open) {
  const int cx = (item.box.l + item.box.r) / 2, cy = (item.box.t + item.box.b) / 2;
  int bestSolid = -1, bestDistance = 0;
  std::tuple<int, int, int> out{cx, cy, 0};
  for (int y = item.box.t; y < item.box.b; ++y)
    for (int x = item.box.l; x < item.box.r; ++x) {
      if (!open(x, y)) continue;
      int solid = 0;
      for (int dy = -kTapMargin; dy <= kTapMargin; ++dy)
        for (int dx = -kTapMargin; dx <= kTapMargin; ++dx) solid += open(x + dx, y + dy);
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (solid > bestSolid || (solid == bestSolid && d < bestDistance)) bestSolid = solid, bestDistance = d, out = {x, y, solid};
    }
  return out;
}

// The thing's picture, turned and sized as decided (`img`, at any scale),
// shaded by the room's light, toned towards its colours, with a shadow where
// it stands or hangs.
Item shade(Image img, const Surface& on, const Backdrop& room) {
  Item item;
  item.box = solidBox(img);
  const bool stands = on.kind == Kind::Line || on.kind == Kind::Floor || on.kind == Kind::Pots;
  // Light from the room's side, and its colour.
  const float cx = (item.box.l + item.box.r) / 2.f, cy = (item.box.t + item.box.b) / 2.f;
  const float rx = std::max(1.f, item.box.w() / 2.f), ry = std::max(1.f, item.box.h() / 2.f);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Px& p = img.at(x, y);
      if (p.a <= 0) continue;
      const float towards = std::clamp(((x - cx) / rx) * room.lightX + ((y - cy) / ry) * room.lightY, -1.f, 1.f);
      const float k = 1 + 0.1f * towards;
      p.r = std::min(p.a, p.r * k * (0.82f + 0.18f * room.ambient.r));
      p.g = std::min(p.a, p.g * k * (0.82f + 0.18f * room.ambient.g));
      p.b = std::min(p.a, p.b * k * (0.82f + 0.18f * room.ambient.b));
    }
  if (on.kind == Kind::Water) {  // what is under the surface takes the water's colour
    const float waterline = on.under ? item.box.t - item.box.h() * 0.3f : item.box.t + item.box.h() * 0.62f;
    const float deepest = on.under ? 0.32f : 0.55f;
    for (int y = std::max(0, static_cast<int>(waterline)); y < img.h; ++y) {
      const float k = std::min(deepest, 0.55f * (y - waterline) / (item.box.h() * 0.2f + img.scale));
      for (int x = 0; x < img.w; ++x) {
        Px& p = img.at(x, y);
        p.r += (on.water.r * p.a - p.r) * k, p.g += (on.water.g * p.a - p.g) * k, p.b += (on.water.b * p.a - p.b) * k;
      }
    }
  }
  // Its shadow under it, in the same picture, so that it goes with it.
  Image sprite = img.blank();
  const Color dark{0.08f * room.ambient.r, 0.06f * room.ambient.g, 0.05f * room.ambient.b, 1};
  const float u = 1 / img.scale;  // a pixel in units
  if (stands) {
    int left = img.w, right = -1;
    const int base = item.box.b - 1, foot = std::max(item.box.t, base - std::max(static_cast<int>(3 * img.scale), item.box.h() / 7));
    for (int y = foot; y <= base; ++y)
      for (int x = item.box.l; x < item.box.r; ++x)
        if (img.at(x, y).a > kSolid) left = std::min(left, x), right = std::max(right, x);
    const float fx = (left + right) / 2.f * u - room.lightX * 3, half = (right - left) / 2.f * u + 4, fy = base * u;
    // Faint enough that, even where the two meet, a shadow is never taken for the thing.
    fillSoft(sprite, ellipse(fx, fy + 1.f, half, std::max(2.5f, half * 0.16f)), withAlpha(dark, 0.34f), 3.5f, fx - half, fy - 6.f, fx + half, fy + 8.f);
    composite(sprite, silhouette(img, withAlpha(dark, 0.18f), 3, 0), static_cast<int>(-room.lightX * 5), 2);
  } else if (on.kind == Kind::Hooks || on.kind == Kind::Wall) {
    composite(sprite, silhouette(img, withAlpha(dark, 0.3f), 3, 0), static_cast<int>(-room.lightX * 6), static_cast<int>(-room.lightY * 6));
  }
  // Afloat, a ring of ripples where it meets the water, fainter than the
  // thing: its far half behind it, its near half over it.
  Image ripples;
  if (on.kind == Kind::Water && !on.under) {
    const float waterline = item.box.t + item.box.h() * 0.62f;  // pixels
    const float wx = (item.box.l + item.box.r) / 2.f * u, wy = waterline * u, wrx = item.box.w() / 2.f * u + 3, wry = std::max(2.5f, item.box.w() * u * 0.07f);
    ripples = img.blank();
    stroke(ripples, ellipse(wx, wy, wrx, wry), 1.6f, {1, 1, 1, 0.3f}, wx - wrx - 3, wy - wry - 3, wx + wrx + 3, wy + wry + 3);
    Image far = ripples;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) (y < waterline ? ripples : far).at(x, y) = {};
    composite(sprite, far, 0, 0);
  }
  composite(sprite, img, 0, 0);
  if (ripples.w) composite(sprite, ripples, 0, 0);
  item.body = img;
  item.sprite = std::move(sprite);
  item.solid.assign(static_cast<size_t>(item.sprite.w) * item.sprite.h, 0);
  for (int y = item.box.t; y < item.box.b; ++y)
    for (int x = item.box.l; x < item.box.r; ++x)
      if (item.sprite.at(x, y).a > kSolid) item.solid[static_cast<size_t>(y) * img.w + x] = 1, ++item.area;
  return item;
}

// Draws a thing for a surface of the room: at a size for its size in life
// and the surface's scale (grown to the play rules' least), lying down when
// it is long and stands, then shaded.
Item drawThing(const Thing& thing, const Surface& on, float scale, float tilt, const Backdrop& room) {
  const Image part = cropped(thing.code);
  if (!part.w) return {};
  const float wanted = kSizePx[thing.size] * scale;
  const bool stands = on.kind == Kind::Line || on.kind == Kind::Floor || on.kind == Kind::Pots;
  // Drawn at the wanted size, and grown as far as the play rules ask.
  float side = wanted, turn = tilt;
  Image img;
  const auto draw = [&](float deg) {
    side = wanted, turn = deg;
    for (int grow = 0; grow < 4; ++grow) {
      img = transformed(part, side, deg);
      const Box box = solidBox(img);
      if (bigEnough(box.w(), box.h())) break;
      const float across = std::min(box.w(), box.h()), along = std::max(box.w(), box.h());
      side *= std::min((kMinShort + 1) / across, std::max((kMinNarrow + 1) / across, (kMinLong + 1) / along));
    }
  };
  // A long thing that stands lies down, unless lying makes it too thin to
  // see without growing it well past its size: then it leans as drawn.
  const auto [level, elongation] = mainAxis(part);
  const bool lies = stands && !on.upright;
  if (lies && elongation > 2.2f) draw(level + tilt * 0.3f);
  if (!lies || elongation <= 2.2f || side > wanted * 1.3f) draw(tilt);
  Item item = shade(std::move(img), on, room);
  item.grown = side / wanted;
  item.side = side, item.deg = turn;
  return item;
}

// The same thing drawn anew at another scale, in the same size and turn.
Item sharper(const Thing& thing, const Item& as, const Surface& on, const Backdrop& room, float scale) {
  return shade(transformed(cropped(thing.code), as.side, as.deg, scale), on, room);
}

// ---- placing things ---------------------------------------------------------------

struct Placed {
  const Thing* thing = nullptr;
  const Surface* surface = nullptr;
  const Item* item = nullptr;
  int left = 0, top = 0;  // the sprite's top-left in the room
  Box box;                // the thing in the room
  int spot = -1;          // the hook or pot it takes
  // A hidden object: its position (in its sprite), and which of its own
  // pixels things in front of it hide, and how many stay in view.
  int tapx = 0, tapy = 0;
  std::vector<std::uint8_t> covered;
  int visible = 0;
  int bottom() const { return box.b; }
  int tapX() const { return left + tapx; }
  int tapY() const { return top + tapy; }
  bool isSolid(int x, int y) const { return item->isSolid(x - left, y - top); }  // room pixels
  float bodyAlpha(int x, int y) const { return item->bodyAlpha(x - left, y - top); }
};

// Solid pixels the two things share.
int shared(const Placed& a, const Placed& b) {
  const int l = std::max(a.box.l, b.box.l), r = std::min(a.box.r, b.box.r), t = std::max(a.box.t, b.box.t), bt = std::min(a.box.b, b.box.b);
  int n = 0;
  for (int y = t; y < bt; ++y)
    for (int x = l; x < r; ++x) n += a.isSolid(x, y) && b.isSolid(x, y);
  return n;
}

// Whether `front` draws over any of the square around `back`'s position.
template <typename Alpha>
bool coversTap(const Placed& back, Alpha frontAlpha) {
  for (int dy = -kTapMargin - 1; dy <= kTapMargin + 1; ++dy)
    for (int dx = -kTapMargin - 1; dx <= kTapMargin + 1; ++dx)
      if (frontAlpha(back.tapX() + dx, back.tapY() + dy) > 0.05f) return true;
  return false;
}
bool coversTap(const Placed& front, const Placed& back) {
  const Image& s = front.item->sprite;
  return coversTap(back, [&](int x, int y) { return s.inside(x - front.left, y - front.top) ? s.at(x - front.left, y - front.top).a : 0.f; });
}

// Whether a pixel of a thing of alpha `a` is hidden by one in front of it of alpha `front`.
bool hiddenBy(float a, float front) { return a * (1 - front) <= kSolid; }

// The pixels of `back` that `front` would hide and that nothing hides yet.
std::vector<int> newlyCovered(const Placed& back, const Placed& front) {
  std::vector<int> out;
  const int l = std::max(back.box.l, front.box.l), r = std::min(back.box.r, front.box.r);
  const int t = std::max(back.box.t, front.box.t), bt = std::min(back.box.b, front.box.b);
  for (int y = t; y < bt; ++y)
    for (int x = l; x < r; ++x) {
      const int i = (y - back.top) * back.item->sprite.w + (x - back.left);
      if (back.isSolid(x, y) && !back.covered[i] && hiddenBy(back.item->sprite.px[i].a, front.bodyAlpha(x, y))) out.push_back(i);
    }
  return out;
}

// How far a thing is turned at most: a key lies at any angle, a chair or a bicycle stands nearly upright.
float maxTilt(const Thing& thing) { return thing.size <= kSmall ? 14.f : thing.size == kMedium ? 10.f : thing.size == kLarge ? 6.f : 4.f; }

bool belongs(const Thing& thing, const Surface& s) {
  return (thing.places & s.accepts) && thing.size <= s.maxSize && thing.size >= s.minSize && (!s.sells || (thing.goods & s.sells));
}

bool keptOut(const Surface& s, float x, float y) {
  return std::any_of(s.keepOut.begin(), s.keepOut.end(), [&](const std::array<float, 4>& k) { return x >= k[0] && x <= k[2] && y >= k[1] && y <= k[3]; });
}

class Scene {
 public:
  Scene(Backdrop& b, Rng& rng) : b_(b), rng_(rng), usedSpots_(b.surfaces.size()) {}

  // Finds a place for a hidden object: on a surface it belongs on, apart
  // from the other hidden objects, its position clear of all of them and of
  // the room's front layer, most of it in view.
  bool placeHidden(const Thing& thing) {
    const float tilt = rng_.uniform(-1, 1) * maxTilt(thing);
    constexpr int kAttempts = 400;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const float limit = 0.04f + 0.18f * attempt / kAttempts;  // of the smaller one's area
      Placed p;
      if (!candidate(thing, tilt, p) || !inBand(p.box) || !clearOfDecor(p.box) || !behindFront(p)) continue;
      bool ok = true;
      std::vector<std::pair<Placed*, std::vector<int>>> hides;  // what p, nearer, would hide of those behind it
      for (Placed& o : hidden_) {
        if (apart(p.box, o.box)) continue;
        if (shared(p, o) > limit * std::min(p.item->area, o.item->area)) ok = false;
        else if (p.bottom() >= o.bottom() && coversTap(p, o)) ok = false;
        else if (o.bottom() >= p.bottom() && coversTap(o, p)) ok = false;
        else if (p.bottom() > o.bottom()) hides.push_back({&o, newlyCovered(o, p)});
        else if (!hide(p, newlyCovered(p, o), false)) ok = false;
        if (!ok) break;
      }
      for (auto& [o, pixels] : hides)
        if (ok && !fair(*o, pixels)) ok = false;
      if (!ok) continue;
      for (auto& [o, pixels] : hides) hide(*o, pixels, true);
      claim(p);
      hidden_.push_back(std::move(p));
      return true;
    }
    return false;
  }

  // Fills the room around the hidden objects with decoys: first some tucked
  // in front of or beside each hidden object, then as many more as fit,
  // little over one another. A decoy in front of a hidden object hides part
  // of it, never its position nor more than the least share in view allows.
  void placeDecoys(const std::vector<Thing>& decoys, int wanted) {
    std::map<const Thing*, int> uses;  // a small decoy shows up three times at most, a medium one twice, a bigger one once
    const auto pick = [&]() -> const Thing& { return decoys[rng_.range(0, static_cast<int>(decoys.size()) - 1)]; };
    const auto tryPlace = [&](const Thing& thing, const Placed* near) {
      if (uses[&thing] >= (thing.size <= kSmall ? 3 : 1)) return false;
      Placed p;
      if (!candidate(thing, rng_.uniform(-1, 1) * maxTilt(thing) * 0.85f, p, near) || !inBand(p.box) || !clearOfDecor(p.box)) return false;
      std::vector<std::pair<Placed*, std::vector<int>>> hides;
      for (Placed& o : hidden_) {
        if (apart(p.box, o.box)) continue;
        if (p.bottom() > o.bottom()) {  // in front: it hides part of o
          if (coversTap(o, [&](int x, int y) { return p.bodyAlpha(x, y); })) return false;
          hides.push_back({&o, newlyCovered(o, p)});
          if (!fair(o, hides.back().second)) return false;
        } else if (shared(p, o) > 0.3f * std::min(p.item->area, o.item->area)) {
          return false;
        }
      }
      for (const Placed& o : decoys_) {
        if (!apart(p.box, o.box) && shared(p, o) > 0.28f * std::min(p.item->area, o.item->area)) return false;
        if (o.thing == &thing && std::hypot(p.box.l + p.box.r - o.box.l - o.box.r, p.box.t + p.box.b - o.box.t - o.box.b) < 2 * kRepeatApart) return false;
      }
      for (auto& [o, pixels] : hides) hide(*o, pixels, true);
      claim(p);
      ++uses[&thing];
      decoys_.push_back(std::move(p));
      return true;
    };
    for (size_t h = 0; h < hidden_.size() && static_cast<int>(decoys_.size()) < wanted; ++h)
      for (int attempt = 0; attempt < 40; ++attempt)
        if (tryPlace(pick(), &hidden_[h])) break;
    for (int attempt = 0; attempt < wanted * 30 && static_cast<int>(decoys_.size()) < wanted; ++attempt) tryPlace(pick(), nullptr);
  }

  // Paints the decoys into the picture, the farthest first, each in the
  // light where it stands, then the front layer over them; then darkens the
  // picture's edges. First into the room's own picture; after that, into
  // the same picture painted at another scale (`at`), each decoy drawn anew
  // at that scale in the light it took in the first.
  void paintDecoys(Backdrop& at) {
    const bool first = &at == &b_;
    std::vector<const Placed*> order;
    for (const Placed& d : decoys_) order.push_back(&d);
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* c) { return a->bottom() < c->bottom(); });
    if (first) {
      for (const Placed& h : hidden_) light_.push_back(lightAround(h.box));
      decoyLight_.assign(decoys_.size(), 1);
    }
    for (const Placed* d : order) {
      float& k = decoyLight_[d - decoys_.data()];
      if (first) k = lightAround(d->box);
      Image lit = itemAt(*d, at.img.scale).sprite;
      for (Px& p : lit.px) p.r *= k, p.g *= k, p.b *= k;
      composite(at.img, lit, d->left, d->top);
    }
    composite(at.img, at.front, 0, 0);
    vignette(at.img, kVignette);
  }

  // The hidden object's sprite as the game draws it: in the light where it
  // stands, darker towards the picture's edges as the picture is, and
  // without what the picture shows in front of it (the front layer and
  // nearer decoys). After paintDecoys of the same picture.
  Image cutSprite(const Placed& h, const Backdrop& at) {
    const float s = at.img.scale;
    Image out = itemAt(h, s).sprite;
    const float light = light_[&h - hidden_.data()];
    const int left = static_cast<int>(std::lround(h.left * s)), top = static_cast<int>(std::lround(h.top * s));
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) {
        const int rx = left + x, ry = top + y;  // pixels of the picture
        const int ux = static_cast<int>(rx / s), uy = static_cast<int>(ry / s);
        float cover = at.front.inside(rx, ry) ? at.front.at(rx, ry).a : 0.f;
        for (const Placed& d : decoys_)
          if (d.bottom() > h.bottom() && !apart(d.box, {ux, uy, ux + 1, uy + 1}))
            cover = std::max(cover, itemAt(d, s).bodyAlpha(rx - static_cast<int>(std::lround(d.left * s)), ry - static_cast<int>(std::lround(d.top * s))));
        Px& p = out.at(x, y);
        const float keep = 1 - std::min(1.f, cover), k = light * vignetteAt(at.img.w, at.img.h, rx, ry, kVignette);
        p.r *= keep * k, p.g *= keep * k, p.b *= keep * k, p.a *= keep;
      }
    return out;
  }

  // A place for a decoration of the given size on a surface of its kind,
  // clear of any placed before. False when there is none.
  bool placeDecor(Kind on, const Image& frame, int& x, int& y, std::string& surfaceName) {
    Box solid = solidBox(frame);
    if (solid.w() <= 0) solid = {0, 0, frame.w, frame.h};
    for (int attempt = 0; attempt < 400; ++attempt) {
      std::vector<int> fitting;
      for (size_t i = 0; i < b_.surfaces.size(); ++i)
        if (b_.surfaces[i].kind == on) fitting.push_back(static_cast<int>(i));
      if (fitting.empty()) return false;
      const Surface& s = b_.surfaces[fitting[rng_.range(0, static_cast<int>(fitting.size()) - 1)]];
      float cx = rng_.uniform(s.x0, s.x1), top;
      if (on == Kind::Line) top = s.y0 + 2 - solid.b;
      else if (on == Kind::Floor) top = rng_.uniform(s.y0, s.y1) - solid.b;
      else if (on == Kind::Hooks) {
        const size_t hook = static_cast<size_t>(rng_.range(0, static_cast<int>(s.spots.size()) - 1));
        if (usedSpots_[&s - b_.surfaces.data()].count(static_cast<int>(hook))) continue;
        cx = s.spots[hook], top = s.y0 - solid.t;
      } else top = rng_.uniform(s.y0, s.y1) - (solid.t + solid.b) / 2.f;
      const int left = static_cast<int>(std::lround(cx - (solid.l + solid.r) / 2.f));
      const Box box{left + solid.l, static_cast<int>(top) + solid.t, left + solid.r, static_cast<int>(top) + solid.b};
      if (!inBand(box)) continue;
      if (on == Kind::Water && (box.t < s.y0 || box.b > s.y1 || box.l < s.x0 || box.r > s.x1)) continue;
      const auto clear = [&](const Placed& o) { return apart(box, o.box); };
      if (!std::all_of(hidden_.begin(), hidden_.end(), clear) || !std::all_of(decoys_.begin(), decoys_.end(), clear)) continue;
      if (!clearOfDecor(box)) continue;
      decor_.push_back(box);
      x = left, y = static_cast<int>(top);
      surfaceName = s.name;
      return true;
    }
    return false;
  }

  const std::vector<Placed>& hidden() const { return hidden_; }
  const std::vector<Placed>& decoys() const { return decoys_; }
  const std::vector<Box>& decorBoxes() const { return decor_; }

 private:
  bool clearOfDecor(const Box& b) const {
    return std::all_of(decor_.begin(), decor_.end(), [&](const Box& d) { return apart(b, d); });
  }

  float frontAlpha(int x, int y) const { return b_.front.inside(x, y) ? b_.front.at(x, y).a : 0.f; }

  // A placed thing as drawn at a scale: its own item at 1, else drawn anew once.
  const Item& itemAt(const Placed& p, float scale) {
    if (scale == 1) return *p.item;
    const auto key = std::make_pair(p.item, scale);
    const auto found = sharp_.find(key);
    if (found != sharp_.end()) return found->second;
    return sharp_[key] = sharper(*p.thing, *p.item, *p.surface, b_, scale);
  }

  // How lit the picture is around a box, as a factor for a thing there: a
  // thing in a dim corner or on a dark floor is darker than one on a sunny sill.
  float lightAround(const Box& b) const {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, b.t - 16); y < std::min(kSceneH, b.b + 16); y += 2)
      for (int x = std::max(0, b.l - 16); x < std::min(kSceneW, b.r + 16); x += 2) {
        const Px& p = b_.img.at(x, y);
        sum += 0.3 * p.r + 0.59 * p.g + 0.11 * p.b, ++n;
      }
    return std::clamp(0.62f + 0.45f * static_cast<float>(sum / std::max(1, n)), 0.8f, 1.f);
  }

  // A new hidden object behind the room's front layer: what the layer hides
  // of it, its position where the layer leaves it clear, and whether enough
  // of it stays in view.
  bool behindFront(Placed& p) const {
    const Item& it = *p.item;
    p.covered.assign(it.solid.size(), 0);
    p.visible = it.area;
    for (int y = it.box.t; y < it.box.b; ++y)
      for (int x = it.box.l; x < it.box.r; ++x)
        if (it.isSolid(x, y) && hiddenBy(it.sprite.at(x, y).a, frontAlpha(p.left + x, p.top + y))) p.covered[y * it.sprite.w + x] = 1, --p.visible;
    if (!fair(p, {})) return false;
    int square = 0;
    std::tie(p.tapx, p.tapy, square) =
        tapPoint(it, [&](int x, int y) { return it.isSolid(x, y) && frontAlpha(p.left + x, p.top + y) <= 0.05f; });
    return square >= (2 * kTapMargin + 1) * (2 * kTapMargin + 1) / 2;
  }

  // Whether a hidden object stays fair to find with these pixels of it
  // hidden too: enough of it in view, and what is in view not a sliver.
  static bool fair(const Placed& o, const std::vector<int>& pixels) {
    if (o.visible - static_cast<int>(pixels.size()) < kMinVisible * o.item->area) return false;
    std::vector<std::uint8_t> covered = o.covered;
    for (int i : pixels) covered[i] = 1;
    const Item& it = *o.item;
    Box seen{it.sprite.w, it.sprite.h, 0, 0};
    for (int y = it.box.t; y < it.box.b; ++y)
      for (int x = it.box.l; x < it.box.r; ++x)
        if (it.isSolid(x, y) && !covered[y * it.sprite.w + x])
          seen.l = std::min(seen.l, x), seen.t = std::min(seen.t, y), seen.r = std::max(seen.r, x + 1), seen.b = std::max(seen.b, y + 1);
    return std::min(seen.w(), seen.h()) >= std::min(kMinNarrow + 2, std::min(it.box.w(), it.box.h()));
  }

  // Marks pixels of a hidden object hidden; with `force` false, only when it stays fair to find.
  static bool hide(Placed& o, const std::vector<int>& pixels, bool force) {
    if (!force && !fair(o, pixels)) return false;
    for (int i : pixels) o.covered[i] = 1;
    o.visible -= static_cast<int>(pixels.size());
    return true;
  }

  // A random place for the thing on a surface it belongs on, drawn for it;
  // with `near`, on the same surface as that thing, beside it and a little
  // in front.
  bool candidate(const Thing& thing, float tilt, Placed& p, const Placed* near = nullptr) {
    std::vector<std::pair<int, float>> fitting;  // surface, weight
    for (size_t i = 0; i < b_.surfaces.size(); ++i) {
      const Surface& s = b_.surfaces[i];
      if (!belongs(thing, s)) continue;
      if (near && &s != near->surface) continue;
      float weight = s.x1 - s.x0;
      if (s.kind == Kind::Floor || s.kind == Kind::Water) weight *= std::max(1.f, (s.y1 - s.y0) / 30);
      if (s.kind == Kind::Hooks || s.kind == Kind::Pots) weight = (s.kind == Kind::Hooks ? 45.f : 90.f) * (s.spots.size() - usedSpots_[i].size());
      if (s.kind == Kind::Wall || s.kind == Kind::Air) weight = (s.x1 - s.x0) * (s.y1 - s.y0) / 40;
      if (weight > 0) fitting.push_back({static_cast<int>(i), weight});
    }
    if (fitting.empty()) return false;
    float total = 0;
    for (auto& f : fitting) total += f.second;
    float pick = rng_.uniform(0, total);
    int index = fitting.back().first;
    for (auto& f : fitting)
      if ((pick -= f.second) <= 0) {
        index = f.first;
        break;
      }
    const Surface& s = b_.surfaces[index];
    if (near && (s.kind == Kind::Hooks || s.kind == Kind::Pots)) return false;
    // Where on it: the depth first, for the scale there.
    float y = s.y0;
    float scale = s.scale;
    if (s.kind == Kind::Floor || s.kind == Kind::Water) {
      y = near ? (s.kind == Kind::Floor ? near->bottom() - 2 : (near->box.t + near->box.b) / 2.f) + rng_.uniform(4, 22) : rng_.uniform(s.y0, s.y1);
      if (y > s.y1) return false;
      scale = s.backScale + (s.scale - s.backScale) * (y - s.y0) / std::max(1.f, s.y1 - s.y0);
    } else if (s.kind == Kind::Wall || s.kind == Kind::Air) {
      y = near ? (near->box.t + near->box.b) / 2.f + rng_.uniform(4, 16) : rng_.uniform(s.y0, s.y1);
      if (y > s.y1) return false;
    }
    const Item& item = drawn(thing, index, scale, tilt);
    // A small thing far back would have to be drawn bigger than it looks
    // there: it goes nearer, where it needs no more growing than anywhere.
    if (!item.area || item.grown > leastGrowth(thing, tilt) * 1.12f) return false;
    const Box& box = item.box;
    float cx = near ? (near->box.l + near->box.r) / 2.f + rng_.uniform(-1, 1) * (near->box.w() + box.w()) * 0.45f
                    : rng_.uniform(s.x0 + box.w() / 2.f, std::max(s.x0 + box.w() / 2.f, s.x1 - box.w() / 2.f));
    if (cx < s.x0 || cx > s.x1) return false;
    float top = 0;
    switch (s.kind) {
      case Kind::Line: top = y + (near ? 3 : 2) - box.b; break;  // the base just into the line; in front of a thing on it, a little nearer
      case Kind::Floor:
      case Kind::Pots: top = y + 2 - box.b; break;  // the base just into the surface
      case Kind::Hooks: break;
      default: top = y - (box.t + box.b) / 2.f; break;
    }
    if (s.kind == Kind::Hooks || s.kind == Kind::Pots) {
      std::vector<int> free;
      for (int h = 0; h < static_cast<int>(s.spots.size()); ++h)
        if (!usedSpots_[index].count(h)) free.push_back(h);
      if (free.empty()) return false;
      p.spot = free[rng_.range(0, static_cast<int>(free.size()) - 1)];
      cx = s.spots[p.spot];
      if (s.kind == Kind::Hooks) top = s.y0 - box.t;
    }
    p.thing = &thing;
    p.surface = &s;
    p.item = &item;
    p.left = static_cast<int>(std::lround(cx - (box.l + box.r) / 2.f));
    p.top = static_cast<int>(std::lround(top));
    p.box = {p.left + box.l, p.top + box.t, p.left + box.r, p.top + box.b};
    // In the water wholly: not over the sky behind the sea nor on the sand in front of it.
    if (s.kind == Kind::Water && (p.box.t < s.y0 || p.box.b > s.y1 || p.box.l < s.x0 || p.box.r > s.x1)) return false;
    return !keptOut(s, (p.box.l + p.box.r) / 2.f, p.box.b);
  }

  // How much the thing must grow where it looks biggest among the surfaces it belongs on.
  float leastGrowth(const Thing& thing, float tilt) {
    const auto known = leastGrowth_.find(&thing);
    if (known != leastGrowth_.end()) return known->second;
    float least = 1e9f;
    for (size_t i = 0; i < b_.surfaces.size(); ++i)
      if (belongs(thing, b_.surfaces[i]))
        least = std::min(least, drawn(thing, static_cast<int>(i), std::max(b_.surfaces[i].scale, b_.surfaces[i].backScale), tilt).grown);
    return leastGrowth_[&thing] = std::max(1.f, least);
  }

  // The thing drawn for a surface at a scale: once for each tenth of scale
  // and each way of being there (standing, hung, in the air, in the water),
  // at the tilt it was first asked for.
  const Item& drawn(const Thing& thing, int surface, float scale, float tilt) {
    const Surface& s = b_.surfaces[surface];
    const int bucket = static_cast<int>(std::lround(scale * 10));
    const bool stands = s.kind == Kind::Line || s.kind == Kind::Floor || s.kind == Kind::Pots;
    const int way = s.upright ? -20 : stands ? -1 : s.kind == Kind::Water ? surface : -2 - static_cast<int>(s.kind);
    auto key = std::make_tuple(&thing, way, bucket);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    return cache_[key] = drawThing(thing, s, bucket / 10.f, tilt, b_);
  }

  void claim(const Placed& p) {
    if (p.spot >= 0) usedSpots_[p.surface - b_.surfaces.data()].insert(p.spot);
  }

  Backdrop& b_;
  Rng& rng_;
  std::vector<std::set<int>> usedSpots_;
  std::map<std::tuple<const Thing*, int, int>, Item> cache_;
  std::map<const Thing*, float> leastGrowth_;
  std::vector<Placed> hidden_, decoys_;
  std::vector<float> light_;  // each hidden object's, from the picture without the decoys
  std::vector<float> decoyLight_;  // each decoy's, from the picture as it was painted
  std::map<std::pair<const Item*, float>, Item> sharp_;  // things drawn at another scale
  std::vector<Box> decor_;
};

// ---- ambient decorations -----------------------------------------------------

std::vector<Image> decorFrames(const DecorDef& d, Rng& rng, float scale = 1) {
  constexpr int kFrames = 6;
  constexpr float kTau = 6.2831853f;
  using DK = DecorDef::Kind;
  std::vector<Image> frames;
  const Image item = d.shows ? transformed(cropped(d.shows), 48, 0, scale) : Image{};
  const float iw = item.width(), ih = item.height();
  for (int f = 0; f < kFrames; ++f) {
    const float phase = kTau * f / kFrames;
    if (d.kind == DK::Flame) {
      Image img(44, 84, scale);
      glow(img, 22, 26, 22 + 2 * std::sin(phase * 2), {1, 0.8f, 0.3f, 0.35f});
      fill(img, roundRect(14, 44, 30, 82, 3), linear(14, 0, rgb(250, 245, 230), 30, 0, rgb(210, 200, 180)), 12, 44, 32, 84);
      const float lean = 3 * std::sin(phase + rng.uniform(-0.2f, 0.2f)), h = 24 + 4 * std::sin(phase * 2 + 1);
      const Shape flame = polygon({{22 + lean, 40 - h}, {29, 34}, {27, 42}, {17, 42}, {15, 34}});
      fill(img, inset(flame, -2), radial(22, 38, h, rgb(255, 240, 160), rgb(255, 120, 30, 0.9f)), 8, 0, 36, 46);
      fill(img, ellipse(22, 37, 3, 5), solid(rgb(255, 255, 240)), 18, 30, 26, 44);
      frames.push_back(std::move(img));
    } else if (d.kind == DK::Sparkle) {
      Image img(56, 56, scale);
      const float k = 0.55f + 0.45f * std::sin(phase);
      sparkle(img, 28, 28, 26 * k, {1, 1, 0.85f, 0.5f + 0.5f * k});
      sparkle(img, 44, 14, 8 * (1.1f - k), {1, 1, 1, 0.8f});
      frames.push_back(std::move(img));
    } else {
      Image img(static_cast<int>(iw) + 16, static_cast<int>(ih) + 16, scale);
      const float w = img.width(), h = img.height();
      if (d.kind == DK::Sway)
        drawTransformed(img, item, w / 2.f, d.on == Surface::Kind::Hooks ? 8.f : h - 8.f, iw / 2.f,
                        d.on == Surface::Kind::Hooks ? kPad : ih - kPad, 1, 8 * std::sin(phase));
      else if (d.kind == DK::Bob)
        drawTransformed(img, item, w / 2.f, h / 2.f + 3 * std::sin(phase), iw / 2.f, ih / 2.f, 1, 4 * std::sin(phase + 1));
      else {  // flap: a quick squeeze across the wings
        const Image squeezed = resize(item, std::max(1, static_cast<int>(item.w * (0.55f + 0.45f * std::abs(std::cos(phase))))), item.h);
        drawTransformed(img, squeezed, w / 2.f, h / 2.f + 3 * std::sin(phase), squeezed.width() / 2.f, ih / 2.f, 1, 0);
      }
      frames.push_back(std::move(img));
    }
  }
  return frames;
}

// ---- find-list pictures ------------------------------------------------------

// The plain thing, untoned, on a soft shadow: recognisable in the list.
Image findListPicture(char32_t code, float scale = 1) {
  constexpr int kSide = 56;
  Image out(kSide, kSide, scale);
  Image item = emojiFitted(code, static_cast<int>(46 * scale));
  item.scale = scale;
  const Image shadow = silhouette(item, {0, 0, 0, 0.35f}, 3, 6);
  const float x = (kSide - item.width()) / 2.f, y = (kSide - item.height()) / 2.f;
  composite(out, shadow, static_cast<int>(x) - 6 + 2, static_cast<int>(y) - 6 + 3);
  composite(out, item, static_cast<int>(x), static_cast<int>(y));
  return out;
}

// ---- the manifest ------------------------------------------------------------

std::string hex(char32_t code) {
  char text[12];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
  return text;
}

json boxJson(const Box& b) { return json::array({b.l, b.t, b.r, b.b}); }

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Line: return "line";
    case Kind::Floor: return "floor";
    case Kind::Hooks: return "hooks";
    case Kind::Pots: return "pots";
    case Kind::Wall: return "wall";
    case Kind::Air: return "air";
    case Kind::Water: return "water";
  }
  return "";
}

json placesJson(unsigned places) {
  json out = json::array();
  const char* names[] = {"shelf", "ground", "perch", "hang", "wall", "fly", "swim", "grow", "under"};
  for (int bit = 0; bit < 9; ++bit)
    if (places & (1u << bit)) out.push_back(names[bit]);
  return out;
}

json goodsJson(unsigned goods) {
  json out = json::array();
  const char* names[] = {"produce", "bakery", "deli", "sweets", "drinks", "money", "clothes"};
  for (int bit = 0; bit < 7; ++bit)
    if (goods & (1u << bit)) out.push_back(names[bit]);
  return out;
}

json placedJson(const Placed& p) {
  return {{"code", hex(p.thing->code)}, {"name", p.thing->name}, {"box", boxJson(p.box)}, {"surface", p.surface->name}};
}

}  // namespace

bool buildScene(int room, const std::string& dir, nlohmann::json& index) {
  const RoomTheme& theme = kThemes[room - 1];
  // The hidden objects, those with the fewest places to be first, then the biggest.
  std::vector<int> order(kObjectsPerRoom);
  for (int n = 0; n < kObjectsPerRoom; ++n) order[n] = n;
  const auto choices = [](const Thing& t) { return __builtin_popcount(t.places); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int c) {
    const Thing &x = theme.objects[a], &y = theme.objects[c];
    if (((x.places & kShelf) == 0) != ((y.places & kShelf) == 0)) return (x.places & kShelf) == 0;
    if (choices(x) != choices(y)) return choices(x) < choices(y);
    return x.size > y.size;
  });
  struct Decor {
    std::vector<Image> frames, sharp;
    int x = 0, y = 0;
    std::string surface;
  };
  std::array<Decor, 2> decor;
  std::vector<int> placedAt(kObjectsPerRoom);
  // The room painted and laid out from its seed: the two decorations first,
  // then the hidden objects, clear of them. When something finds no place,
  // from the next seed again, a few times at most.
  std::unique_ptr<Rng> rng;
  std::unique_ptr<Backdrop> painted;
  std::unique_ptr<Scene> laidOut;
  std::string missing;
  std::uint64_t seed = 0;
  for (int layout = 0; layout < kLayouts && (layout == 0 || !missing.empty()); ++layout) {
    seed = 0x5CE9E000ull + room * 7919ull + layout * 0x9E3779B97F4A7C15ull;
    rng = std::make_unique<Rng>(seed);
    painted = std::make_unique<Backdrop>(paintScene(room, *rng));
    laidOut = std::make_unique<Scene>(*painted, *rng);
    missing.clear();
    for (int k = 0; k < 2 && missing.empty(); ++k) {
      Rng again = *rng;  // the sharper frames draw the same numbers
      decor[k].frames = decorFrames(painted->decor[k], *rng);
      decor[k].sharp = decorFrames(painted->decor[k], again, kSharp);
      if (!laidOut->placeDecor(painted->decor[k].on, decor[k].frames[0], decor[k].x, decor[k].y, decor[k].surface))
        missing = "decoration " + std::to_string(k + 1);
    }
    for (size_t i = 0; i < order.size() && missing.empty(); ++i) {
      if (!laidOut->placeHidden(theme.objects[order[i]])) missing = theme.objects[order[i]].name;
      placedAt[order[i]] = static_cast<int>(laidOut->hidden().size()) - 1;
    }
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "assetgen: no place in room %d for %s\n", room, missing.c_str());
    return false;
  }
  Backdrop& b = *painted;
  Scene& scene = *laidOut;
  scene.placeDecoys(theme.decoys, b.decoys);
  scene.paintDecoys(b);
  // The same room at twice the resolution: the picture painted again, the
  // things drawn anew where they are.
  Rng again(seed);
  Backdrop sharp = paintScene(room, again, kSharp);
  scene.paintDecoys(sharp);

  Sheet sheet("scene" + std::to_string(room) + ".png");
  json instances = json::array();
  instances.push_back({{"kind", "Level_" + std::to_string(room) + "_BG"}, {"x", 0}, {"y", 0}});
  json manifest = {{"room", room}, {"theme", theme.name}, {"light", {b.lightX, b.lightY}}};
  for (const Surface& s : b.surfaces)
    manifest["surfaces"].push_back({{"name", s.name},
                                    {"kind", kindName(s.kind)},
                                    {"box", {s.x0, s.y0, s.x1, s.y1}},
                                    {"spots", s.spots},
                                    {"accepts", placesJson(s.accepts)},
                                    {"largest", s.maxSize},
                                    {"smallest", s.minSize},
                                    {"sells", goodsJson(s.sells)},
                                    {"scale", {s.backScale, s.scale}}});
  // Nearer things (lower on the screen) are drawn over farther ones: each
  // its own depth, the nearest 100, so that the order is never a tie.
  std::vector<int> nearest(scene.hidden().size());
  for (size_t i = 0; i < nearest.size(); ++i) nearest[i] = static_cast<int>(i);
  std::stable_sort(nearest.begin(), nearest.end(), [&](int a, int c) { return scene.hidden()[a].bottom() > scene.hidden()[c].bottom(); });
  std::vector<int> depthOf(nearest.size());
  for (size_t rank = 0; rank < nearest.size(); ++rank) depthOf[nearest[rank]] = 100 + static_cast<int>(rank);
  for (int n = 1; n <= kObjectsPerRoom; ++n) {
    const Placed& p = scene.hidden()[placedAt[n - 1]];
    Sprite s{"spr_scene" + std::to_string(room) + "_obj" + std::to_string(n), {scene.cutSprite(p, b)}};
    s.sharp = {scene.cutSprite(p, sharp)};
    s.xorigin = static_cast<float>(p.tapx);
    s.yorigin = static_cast<float>(p.tapy);
    s.alphaMask = true;
    instances.push_back({{"kind", "Code_L1_" + std::to_string(n)}, {"x", p.tapX()}, {"y", p.tapY()}, {"sprite", s.name}, {"depth", depthOf[placedAt[n - 1]]}});
    json entry = placedJson(p);
    entry["n"] = n;
    entry["tap"] = {p.tapX(), p.tapY()};
    entry["area"] = p.item->area;
    entry["visible"] = std::round(100.0 * p.visible / p.item->area) / 100;
    manifest["hidden"].push_back(entry);
    sheet.add(std::move(s));
    Sprite listed = centred(hog::rules::findListSprite(room, n), {findListPicture(theme.objects[n - 1].code)});
    listed.sharp = {findListPicture(theme.objects[n - 1].code, kSharp)};
    sheet.add(std::move(listed));
  }
  for (const Placed& d : scene.decoys()) manifest["decoys"].push_back(placedJson(d));
  for (int k = 1; k <= 2; ++k) {
    const DecorDef& d = b.decor[k - 1];
    const std::string name = "spr_scene" + std::to_string(room) + "_decor" + std::to_string(k);
    instances.push_back({{"kind", "Scene_Decor"}, {"x", decor[k - 1].x}, {"y", decor[k - 1].y}, {"sprite", name}, {"depth", kDecorDepth}});
    manifest["decorations"].push_back({{"sprite", name}, {"shows", d.shows ? hex(d.shows) : ""}, {"box", boxJson(scene.decorBoxes()[k - 1])},
                                       {"surface", decor[k - 1].surface}});
    Sprite s = topLeft(name, std::move(decor[k - 1].frames), 0.1);
    s.sharp = std::move(decor[k - 1].sharp);
    sheet.add(std::move(s));
  }
  instances.push_back({{"kind", "Code_ShowAD"}, {"x", 0}, {"y", 0}});

  // The bottom-left pixel is the picture's colour key: black, as the room's
  // own colour. The rest of the picture stays clear of black, so that the key
  // takes away the corner alone.
  for (Image* img : {&b.img, &sharp.img}) {
    for (Px& p : img->px) p.r = std::max(p.r, 0.05f), p.g = std::max(p.g, 0.05f), p.b = std::max(p.b, 0.05f);
    fill(*img, roundRect(-1, kSceneH - 16, 16, kSceneH + 1, 0), solid({0, 0, 0, 1}), 0, kSceneH - 16, 16, kSceneH);
  }

  const std::string name = hog::rules::sceneRoom(room);
  const json def = {{"name", name},         {"width", kSceneW},       {"height", kSceneH},
                    {"colour", {0, 0, 0}}, {"music", roomTune(room)}, {"ambience", roomAmbience(room)}, {"instances", instances}};
  std::ofstream(dir + "/rooms/" + name + ".json") << def.dump(1) << "\n";
  std::ofstream(dir + "/" + name + "_BG.json") << manifest.dump() << "\n";
  return writeJpeg(dir + "/" + hog::rules::scenePicture(room), b.img, 85) && writeJpeg(dir + "/" + name + "_BG@2x.jpg", sharp.img, 85) &&
         sheet.write(dir, index);
}

}  // namespace assetgen
