/*
 * Resolves an instance's sprite by name and derives from it the current frame, the hit test, the
 * boxes and the drawing. The hit test takes a room point back into sprite pixels, while bbox takes
 * the sprite's corners out to the room, so their rotations must stay inverses. Drawing and destroy
 * use game_ unchecked and need it set first; spriteInfo returns nullptr without it.
 */
#include "runtime/Instance.h"

#include <algorithm>
#include <cmath>

#include "runtime/Game.h"
#include "runtime/Sprites.h"

namespace hog {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

Instance::Instance() { alarm.fill(-1); }

void Instance::onDraw() { drawSelf(); }

const SpriteInfo* Instance::spriteInfo() const {
  if (sprite.empty() || !game_) return nullptr;
  // sprite is a public field that may be assigned directly, so the cached pointer is good only
  // while the name matches.
  if (spriteCacheName_ != sprite) {
    spriteCache_ = game_->sprites().find(sprite);
    spriteCacheName_ = sprite;
  }
  return spriteCache_;
}

void Instance::setSprite(const std::string& name) {
  sprite = name;
  // An unknown name leaves image_speed as it was.
  if (const SpriteInfo* info = spriteInfo()) image_speed = info->speed;
}

int Instance::frame() const {
  const SpriteInfo* info = spriteInfo();
  const int n = info ? std::max(1, info->frames) : 1;
  // With 4 frames, an image_index of -0.5 floors to -1 and wraps to frame 3.
  const int f = static_cast<int>(std::floor(image_index)) % n;
  return f < 0 ? f + n : f;
}

bool Instance::contains(double rx, double ry) const {
  // The touch area moves with the position but ignores scale and angle.
  if (!touchArea.empty() &&
      Rect{x + touchArea.left, y + touchArea.top, x + touchArea.right, y + touchArea.bottom}.contains(rx, ry))
    return true;
  const SpriteInfo* info = spriteInfo();
  if (!info || xscale == 0 || yscale == 0) return false;
  // Undo the rotation (counter-clockwise on screen, y pointing down), then the scale.
  const double dx = rx - x, dy = ry - y;
  const double c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  // At angle 90, a point 10 above the position (dx 0, dy -10) gives u = 10, v = 0.
  const double u = dx * c - dy * s;
  const double v = dx * s + dy * c;
  const double px = u / xscale + info->xorigin;
  const double py = v / yscale + info->yorigin;
  // Tested before the casts, which would truncate -0.5 to pixel 0.
  if (px < 0 || py < 0 || px >= info->w || py >= info->h) return false;
  return game_->sprites().solidAt(*info, frame(), static_cast<int>(px), static_cast<int>(py));
}

Rect Instance::bbox() const {
  const SpriteInfo* info = spriteInfo();
  if (!info) return Rect{x, y, x, y};
  const double c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  const double lx[2] = {-info->xorigin * xscale, (info->w - info->xorigin) * xscale};
  const double ly[2] = {-info->yorigin * yscale, (info->h - info->yorigin) * yscale};
  // Starts inside out so that the first corner sets all four sides; min and max also cope with
  // negative scales.
  Rect r{1e300, 1e300, -1e300, -1e300};
  for (double u : lx) {
    for (double v : ly) {
      const double px = x + u * c + v * s;
      const double py = y - u * s + v * c;
      r.left = std::min(r.left, px);
      r.top = std::min(r.top, py);
      r.right = std::max(r.right, px);
      r.bottom = std::max(r.bottom, py);
    }
  }
  return r;
}

Rect Instance::touchBox() const {
  Rect r = bbox();
  // Without a sprite, r is the bare position, so the union still includes that point.
  if (touchArea.empty()) return r;
  r.left = std::min(r.left, x + touchArea.left);
  r.top = std::min(r.top, y + touchArea.top);
  r.right = std::max(r.right, x + touchArea.right);
  r.bottom = std::max(r.bottom, y + touchArea.bottom);
  return r;
}

void Instance::drawSelf() {
  if (sprite.empty()) return;
  game_->draw().sprite(sprite, frame(), x, y, xscale, yscale, angle, tint, alpha);
}

void Instance::destroy() { game_->destroy(this); }

}  // namespace hog
