/*
 * Breaks a text into lines, places them around the origin, and draws single lines shrunk to fit.
 * layoutText() takes its lines from breakLines(), measures each, and needs the whole block's
 * height before it can set any line's top. drawFitted() works apart from both, measuring through
 * Draw.
 */
#include "runtime/TextLayout.h"

#include <algorithm>

namespace hog {

std::vector<std::string> breakLines(const std::string& text, double wrap, const MeasureLine& width) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("#\n", start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (wrap <= 0) {
      out.push_back(paragraph);
    } else {
      std::string line;
      size_t pos = 0;
      // <= lets an empty paragraph pass once and still yield its empty line.
      while (pos <= paragraph.size()) {
        const size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // With 10 units a character and wrap 60, "one two" measures 70, so "one" is pushed and
        // "two" starts the next line. A width equal to wrap still fits.
        if (!line.empty() && width(candidate) > wrap) {
          out.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        pos = space + 1;
      }
      out.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TextBlock layoutText(const std::string& text, const TextStyle& style, const LineMetrics& font,
                     const MeasureLine& width) {
  TextBlock block;
  const double lineSkip = style.lineSep > 0 ? style.lineSep : font.lineSkip;
  for (std::string& line : breakLines(text, style.wrapWidth, width)) {
    const double w = width(line);
    block.width = std::max(block.width, w);
    block.lines.push_back({std::move(line), 0, 0, w});
  }
  // breakLines() returns at least one line, so the unsigned size() - 1 cannot wrap. Three lines
  // with skip 20 and height 24 give 64; centred, their tops are -32, -12 and 8.
  block.height = (block.lines.size() - 1) * lineSkip + font.height;
  const double top = style.valign == VAlign::Top      ? 0
                     : style.valign == VAlign::Middle ? -block.height / 2
                                                      : -block.height;
  for (size_t i = 0; i < block.lines.size(); ++i) {
    TextLine& line = block.lines[i];
    line.left = style.halign == HAlign::Left ? 0 : style.halign == HAlign::Center ? -line.width / 2 : -line.width;
    line.top = top + i * lineSkip;
  }
  return block;
}

double drawFitted(Draw& draw, double x, double y, const std::string& text, TextStyle style, double width) {
  const double natural = draw.textWidth(style.font, text) * style.xscale;
  if (natural > width && natural > 0) {
    const double shrink = width / natural;
    // Uses yscale before it shrinks: a height of 20 halved moves y down by 5.
    y += draw.textHeight(style.font, text) * style.yscale * (1 - shrink) / 2;
    style.xscale *= shrink;
    style.yscale *= shrink;
  }
  draw.text(x, y, text, style);
  return std::min(natural, width);
}

}  // namespace hog
