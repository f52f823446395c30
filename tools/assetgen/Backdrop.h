// A scene room's painted picture and what the placing of things needs to
// know about it: its surfaces (where things can stand, hang, fly or swim,
// and how big they look there), its light and its two ambient decorations.
// Each room's painter (ScenePainters.cpp) makes one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Objects.h"

namespace assetgen {

constexpr int kSceneW = 960, kSceneH = 640;

struct Surface {
  enum class Kind { Line, Floor, Hooks, Pots, Wall, Air, Water };
  Kind kind = Kind::Line;
  std::string name;
  // Line: things stand with their base on y0 between x0 and x1. Hooks: they
  // hang with their top at y0, one from each hook. Pots (pots, jars, a
  // crate): one stands in each, its base at y0 below the rim, which the
  // room's front layer draws over it. Floor, Wall, Air, Water: the box x0..x1,
  // y0..y1 that holds a thing's base (Floor) or its centre.
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float scale = 1;      // how big things look here; Floor, Water: at the front (y1)
  float backScale = 1;  // Floor, Water: at the back (y0)
  unsigned accepts = kShelf;  // the places (Objects.h) of the things that belong here
  Size maxSize = kMedium;     // and how big they may be
  Size minSize = kTiny;      // and how big at least (a place kept for a chair)
  unsigned sells = 0;        // the goods (Objects.h) it holds alone (a stall's fruit crate); 0: any thing
  std::vector<std::array<float, 4>> keepOut;  // Floor: boxes where no thing stands (a pond in a lawn)
  std::vector<float> spots;  // Hooks, Pots: the x of each hook or pot
  Color water{};             // Water: the colour that takes what is under its surface
  bool under = false;        // Water: things are wholly under it (a rock pool, a tank), not afloat
  bool upright = false;      // Floor: long things stand up in it (a box, a basket), not lying down
};

// An animated decoration: a flickering candle, a twinkle, something that
// sways, flutters or bobs. `shows` is the thing it depicts (0 for a twinkle),
// so that no room is decorated with one of its hidden objects.
struct DecorDef {
  enum class Kind { Flame, Sparkle, Sway, Flap, Bob } kind;
  char32_t shows;
  Surface::Kind on;  // where it is placed
};

struct Backdrop {
  explicit Backdrop(float scale = 1) : img(kSceneW, kSceneH, scale), front(kSceneW, kSceneH, scale) {}
  Image img;
  // What stands in front of the things placed in the room (a pot's rim, a
  // pool's near rocks, blades of grass): laid over the picture after its
  // decoys, and cut out of the hidden objects' sprites, which it hides.
  Image front;
  std::vector<Surface> surfaces;
  // Where the light comes from, as a direction (towards it, y up is
  // negative): one for the whole room, so every shadow falls the same way.
  float lightX = -0.6f, lightY = -0.8f;
  Color ambient{1, 1, 1, 1};  // the room's light: things are toned towards it
  std::array<DecorDef, 2> decor{};
  int decoys = 64;  // how many decoys fill it at most: fewer where a crowd would make piles

  Surface& add(Surface s) { return surfaces.emplace_back(std::move(s)); }
};

// A shelf, a sill, a crate's lid: hand-sized things stand along it.
Surface line(std::string name, float x0, float x1, float y, float scale = 1);
// A rail, a fence, rocks: where birds and small creatures perch.
Surface perch(std::string name, float x0, float x1, float y, float scale = 1);
// A table top, a counter, a bench, a bed: things up to large stand on it.
Surface top(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale);
// A floor or the ground: things that stand on the ground, of any size.
Surface floorArea(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale);
Surface hooks(std::string name, std::vector<float> xs, float y, float scale = 1);
// Pots along a bench: things that grow (kGrow), up to medium, one in each.
Surface pots(std::string name, std::vector<float> xs, float y, float scale = 1);
Surface wallArea(std::string name, float x0, float x1, float y0, float y1, float scale = 1);
Surface air(std::string name, float x0, float x1, float y0, float y1, float scale = 1);
Surface waterArea(std::string name, float x0, float x1, float y0, float y1, float backScale, float frontScale, Color water);

// The painted backdrop of scene room r (1..10), at the given scale (the
// same picture, drawing the same random numbers, at any scale).
Backdrop paintScene(int room, Rng& rng, float scale = 1);

}  // namespace assetgen
