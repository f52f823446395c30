// An instance of an object kind in the current room. Game objects derive from
// Instance and override the handlers of the events they react to.
#pragma once

#include <array>
#include <string>

#include "runtime/Types.h"

namespace hog {

class Game;
struct SpriteInfo;

class Instance {
 public:
  Instance();
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // ---- identity (set by the engine) ----
  const std::string& kind() const { return kind_; }
  int id() const { return id_; }
  bool alive() const { return alive_; }
  Game& game() const { return *game_; }

  // ---- built-in fields ----
  double x = 0, y = 0;
  std::string sprite;          // sprite name; empty: none
  double image_index = 0;
  double image_speed = 1;      // set from the sprite when the sprite is first given
  double xscale = 1, yscale = 1;
  double angle = 0;            // degrees, counter-clockwise
  Color tint = kWhite;
  double alpha = 1;
  bool visible = true;
  int depth = 0;               // higher depth is drawn first (further back)
  // Its drawing seldom changes (a scene, a frame): kept with the still
  // instances drawn next to it as a layer while it stays the same.
  bool still = false;
  bool persistent = false;     // survives room changes
  std::array<int, kAlarmCount> alarm;  // frames left; -1 = off
  // A finger-sized area of a small control, from its position (room units):
  // the pointer over it is over the instance, as over its shape. Empty (the
  // default): the shape alone.
  Rect touchArea;

  // ---- event handlers; all empty but draw, which draws the own sprite ----
  virtual void onCreate() {}
  virtual void onDestroy() {}
  virtual void onStep() {}
  virtual void onDraw();
  virtual void onDrawScreen() {}   // after the room is drawn, in port pixels (overlays)
  virtual void onAlarm(int /*n*/) {}
  virtual void onRoomEnd() {}
  virtual void onAnimationEnd() {}
  virtual void onPress() {}
  virtual void onRelease() {}
  virtual void onEnter() {}
  virtual void onLeave() {}
  virtual void onGlobalPress() {}
  virtual void onGlobalHold() {}
  virtual void onGlobalRelease() {}
  virtual void onWheelUp() {}
  virtual void onWheelDown() {}
  virtual void onBackKey() {}
  virtual void onKeyReleaseUp() {}
  virtual void onKeyReleaseDown() {}
  virtual void onKeyReleaseSpace() {}
  virtual void onWebResult(const WebResult&) {}
  virtual void onDialogResult(const DialogResult&) {}
  virtual void onImageLoaded(const ImageLoaded&) {}
  virtual void onAdEvent(const AdEvent&) {}

  // ---- helpers ----
  const SpriteInfo* spriteInfo() const;      // nullptr without a (known) sprite
  void setSprite(const std::string& name);   // also takes the sprite's speed
  int frame() const;                         // image_index as a frame of the sprite
  // The collision shape (bounding box or alpha mask of the sprite, following
  // scale and angle) or the touch area contains the room point.
  bool contains(double rx, double ry) const;
  Rect bbox() const;                         // axis-aligned box of the shape, room units
  Rect touchBox() const;                     // the box of the shape and the touch area, room units
  bool hasShape() const { return spriteInfo() != nullptr; }
  void drawSelf();                           // draws the own sprite as it stands
  void destroy();                            // removes the instance; runs onDestroy

 private:
  friend class Game;
  Game* game_ = nullptr;
  std::string kind_;
  int id_ = 0;
  bool alive_ = true;
  bool hovered_ = false;                     // pointer over it (enter/leave)
  mutable const SpriteInfo* spriteCache_ = nullptr;
  mutable std::string spriteCacheName_;
};

}  // namespace hog
