// The game's own pictures: the sprite sheets and backgrounds of the asset
// folder (written by tools/assetgen), decoded fast and straight into the
// byte order of the renderer's textures (B, G, R, A), and the port's PNG
// screenshots. A PNG of 8-bit RGB or RGBA rows, which is what the generator
// writes, is inflated by libdeflate and unfiltered here; any other PNG, and
// every JPEG, goes through the decoders of pictures from the web
// (PictureDecoder.h) with the limits of a file the game ships.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Sprites.h"

namespace hog::pictures {

// A PNG or JPEG held in memory as B, G, R, A pixels (out.bgra set); false
// (out untouched) when the bytes are no picture that can be read.
bool decodeAsset(std::string_view bytes, Pixels& out);
bool decodeAssetFile(const std::string& path, Pixels& out);

// Whether a picture file of the asset folder is there and whole (every PNG
// chunk's check sum right up to its end chunk, a JPEG's end marker there),
// without decoding it: empty when it is, else why not ("is missing").
std::string checkAssetFile(const std::string& path);

// The fast way alone: a PNG of 8-bit RGB or RGBA rows, not interlaced;
// false (out untouched) for any other PNG, or a damaged one.
bool decodePlainPng(std::string_view bytes, Pixels& out);

// Writes pixels (either byte order) as an RGBA PNG file; false on failure.
bool writePng(const std::string& path, const Pixels& pixels);

}  // namespace hog::pictures
