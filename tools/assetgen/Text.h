// Text and colour emoji through FreeType. Each thread keeps its own FreeType
// library and faces, so painters on different threads never share one.
#pragma once

#include <string>

#include "Canvas.h"

namespace assetgen {

inline const std::string kFontDir = "/usr/share/fonts/truetype/dejavu/";
inline const std::string kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

enum class Align { Left, Centre, Right };

struct TextStyle {
  std::string face = "DejaVuSans-Bold.ttf";
  int size = 32;                            // pixels per em
  Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1}; // fill, a vertical gradient
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;
  Color shadow{0, 0, 0, 0};
  float shadowDx = 0, shadowDy = 0, shadowBlur = 0;
};

// Width of the text's advance in pixels.
float textWidth(const std::string& text, const TextStyle& style);
// Draws one line (at the picture's scale: the face at that many times its
// size, positions in units); y is the top of the em box (the baseline lies at y plus the
// face's ascender). Returns the advance width.
float drawText(Image& dst, float x, float y, const std::string& text, const TextStyle& style,
               Align align = Align::Left);

// The colour emoji of a code point at the font's own size (136 x 128),
// premultiplied; an empty picture when the font lacks it.
Image emoji(char32_t code);
// The emoji scaled to fit a square of the given side, cropped to its opaque part.
Image emojiFitted(char32_t code, int side);

}  // namespace assetgen
