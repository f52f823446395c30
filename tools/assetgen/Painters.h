// Scenery and material painters shared by the scene rooms and the screens.
#pragma once

#include "Canvas.h"

namespace assetgen {

// Fills a shape with an edge that fades over `softness` pixels.
void fillSoft(Image& img, const Shape& shape, Color c, float softness, float x0, float y0, float x1, float y1);
void verticalGradient(Image& img, float y0, float y1, Color top, Color bottom);
// Rolling hills from baseY down to the bottom of the picture.
void hills(Image& img, Rng& rng, float baseY, float amplitude, Color c);
void clouds(Image& img, Rng& rng, int count, float y0, float y1, float alpha);
// A four-pointed twinkle with a glow.
void sparkle(Image& img, float x, float y, float r, Color c);
void woodPanel(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color base, bool vertical = false);
// A wall shelf: plank with a front edge, brackets and its shadow on the wall.
void shelf(Image& img, Rng& rng, float x0, float x1, float y, Color wood);
// A window with frame, panes, a view of the sky and curtains.
void windowView(Image& img, Rng& rng, float x0, float y0, float x1, float y1, Color skyTop, Color skyBottom,
                Color frame, Color curtain);
void floorBoards(Image& img, Rng& rng, float y0, Color base);
void floorTiles(Image& img, float y0, Color a, Color b);
void wallpaper(Image& img, Rng& rng, float y1, Color base, Color pattern, int kind);
// Darkens the edges of the picture; vignetteAt: by how much at a pixel of a w x h picture.
void vignette(Image& img, float strength);
float vignetteAt(int w, int h, float x, float y, float strength);
// A warm pool of light.
void glow(Image& img, float cx, float cy, float r, Color c);

// Grain over the box: each colour multiplied by 1 - strength .. 1 + strength
// after a smooth noise of cells about `cell` pixels wide (plaster, sand, stone).
void texture(Image& img, float x0, float y0, float x1, float y1, float strength, float cell, std::uint32_t seed);
// Light falling through an opening onto a wall or a floor: the polygon,
// softened at its edges, brightening what is under it towards the colour.
void lightPatch(Image& img, std::vector<std::pair<float, float>> points, Color c, float softness);
// A gradient of shadow across a box, from `from` to `to` opacity in the
// direction (dx, dy): where a wall meets the floor, under a shelf, a corner.
void shadowRamp(Image& img, float x0, float y0, float x1, float y1, float dx, float dy, float from, float to);
// A table seen from a little above: its top (from topBack down to topFront),
// the front edge, and legs down to `floor`.
void table(Image& img, Rng& rng, float x0, float x1, float topBack, float topFront, float floor, Color wood);

}  // namespace assetgen
