// Test pictures written by libpng and libjpeg in every shape the game may
// meet on the web.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Sprites.h"

namespace hog::test {

struct PngShape {
  int colourType = 6;  // PNG_COLOR_TYPE_RGB_ALPHA; 0 grey, 2 RGB, 3 palette, 4 grey and alpha
  int bitDepth = 8;
  bool interlaced = false;
  bool transparentIndex0 = false;  // palette pictures: a tRNS chunk making entry 0 transparent
  int filters = 0;                 // the row filters libpng may choose from (PNG_FILTER_*); 0: its own choice
};

// A PNG of the picture in that shape (grey takes the red channel; a palette
// picture uses the colour index red / 64, from a palette of four colours).
std::string writePng(const Pixels& picture, const PngShape& shape = {});

// One chunk: length, type, data and checksum.
std::string pngChunk(const std::string& type, const std::string& data);

struct JpegShape {
  bool progressive = false;
  bool grey = false;
  bool cmyk = false;
  int quality = 95;
};
std::string writeJpeg(const Pixels& picture, const JpegShape& shape = {});

}  // namespace hog::test
