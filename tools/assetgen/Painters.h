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
// Darkens the edges of the picture.
void vignette(Image& img, float strength);
// A warm pool of light.
void glow(Image& img, float cx, float cy, float r, Color c);

}  // namespace assetgen
