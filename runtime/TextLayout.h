// The layout of a text, the same for every platform: lines broken at "#"
// (and at newlines), greedy word wrap within a width, and the lines aligned
// around the point the text is drawn at. A font enters only as a measure of
// one line's width and its line metrics, so layout is tested without fonts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog {

// The width of one line (no breaks in it) in a font, unscaled pixels.
using MeasureLine = std::function<double(const std::string& line)>;

struct LineMetrics {
  double lineSkip = 0;  // from one line's top to the next one's
  double height = 0;    // of one line
};

struct TextLine {
  std::string text;
  double left = 0, top = 0;  // from the point the text is drawn at, unscaled
  double width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;  // a text has at least one, maybe empty
  double width = 0, height = 0;
};

// The lines of a text: broken at every "#" and newline and, when wrapWidth is
// above 0, between words wherever the next word would pass the width (a word
// wider than the width keeps a line of its own).
std::vector<std::string> breakLines(const std::string& text, double wrapWidth, const MeasureLine& width);

// The lines placed as the style's alignment, wrap width and line separation
// (when above 0, it replaces the font's line skip) ask.
TextBlock layoutText(const std::string& text, const TextStyle& style, const LineMetrics& font,
                     const MeasureLine& width);

// Draws one line of text at (x, y) so that it fits `width`: scaled down,
// both ways alike, as much as it needs (a number too wide for its box then
// shows every digit, smaller) and moved down by half the height it lost, so
// that it stays centred on its line. Returns the width drawn.
double drawFitted(Draw& draw, double x, double y, const std::string& text, TextStyle style, double width);

}  // namespace hog
