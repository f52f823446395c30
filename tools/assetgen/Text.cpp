/*
 * Renders UTF-8 text and colour emoji with FreeType into float pictures whose colour is
 * premultiplied by alpha. Text is decoded to code points, drawn glyph by glyph into a coverage
 * mask, optionally grown for an outline, then coloured and composited in layers. Emoji skip the
 * mask and are copied from the font's own colour bitmaps. Each thread keeps its own library, open
 * faces and emoji pictures. A face is shared by its users within the thread and holds its current
 * size, so the size is set before glyphs are loaded.
 */
#include "Text.h"

#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace assetgen {

namespace {

// Owns the library and its faces. The destructor closes the faces first, since they belong to the
// library and can't outlive it.
struct FreeType {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  FreeType() { FT_Init_FreeType(&lib); }
  ~FreeType() {
    for (auto& [name, face] : faces) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  FT_Face face(const std::string& path) {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    // A nonzero result is an error. The null face is stored too, so a font that fails to open is
    // not tried again and callers must test for null.
    if (FT_New_Face(lib, path.c_str(), 0, &f)) f = nullptr;
    faces[path] = f;
    return f;
  }
};

FreeType& freetype() {
  thread_local FreeType ft;
  return ft;
}

// Decodes UTF-8 into code points.
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte's high bits give the length. For E2 82 AC, E2 >> 4 is 14, so three bytes: 2,
    // then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364 (U+20AC). A sequence cut off by the end of
    // the string stops there.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

FT_Face sizedFace(const TextStyle& style) {
  FT_Face face = freetype().face(kFontDir + style.face);
  if (face) FT_Set_Pixel_Sizes(face, 0, style.size);
  return face;
}

// Coverage of the text in the alpha channel, with room around it.
Image textMask(const std::string& text, const TextStyle& style, int pad, float& ascender, float& advance) {
  FT_Face face = sizedFace(style);
  advance = 0;
  ascender = 0;
  if (!face) return {};
  // FreeType's metrics are in 64ths of a pixel; the descender is negative below the baseline,
  // hence the sign change.
  ascender = face->size->metrics.ascender / 64.f;
  float descender = -face->size->metrics.descender / 64.f;
  std::u32string cps = decode(text);
  for (char32_t cp : cps)
    if (!FT_Load_Char(face, cp, FT_LOAD_DEFAULT)) advance += face->glyph->advance.x / 64.f;
  Image mask(static_cast<int>(std::ceil(advance)) + 2 * pad + 2, static_cast<int>(std::ceil(ascender + descender)) + 2 * pad);
  float pen = pad;
  FT_UInt previous = 0;
  for (char32_t cp : cps) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Kerning needs a glyph on both sides; index 0 means the font lacks the character, so no pair
    // is formed after it.
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
      pen += k.x / 64.f;
    }
    previous = index;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = face->glyph;
    // Only the drawn position is rounded; pen keeps its fraction, so errors don't add up along the
    // line. bitmap_top counts up from the baseline: with pad 4, ascender 18 and top 13 the glyph
    // starts at row 9.
    int gx = static_cast<int>(std::lround(pen)) + g->bitmap_left;
    int gy = pad + static_cast<int>(std::lround(ascender)) - g->bitmap_top;
    for (unsigned y = 0; y < g->bitmap.rows; ++y)
      for (unsigned x = 0; x < g->bitmap.width; ++x) {
        float a = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.f;
        int tx = gx + static_cast<int>(x), ty = gy + static_cast<int>(y);
        // The maximum keeps overlapping glyphs from erasing or doubling each other's edges.
        if (a > 0 && mask.inside(tx, ty)) mask.at(tx, ty).a = std::max(mask.at(tx, ty).a, a);
      }
    pen += g->advance.x / 64.f;
  }
  return mask;
}

// Grows a coverage mask by a radius (a disc-shaped maximum filter).
Image dilate(const Image& mask, float radius) {
  Image out(mask.w, mask.h);
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r && best < 1; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (!mask.inside(x + dx, y + dy)) continue;
          float a = mask.at(x + dx, y + dy).a;
          if (a <= best) continue;
          float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
          // Full weight up to half a pixel inside the radius, fading to none half a pixel beyond.
          // At radius 2, a distance of 1 gives 1, 2 gives 0.5 and 2.24 about 0.26.
          float w = std::clamp(radius + 0.5f - d, 0.f, 1.f);
          best = std::max(best, a * w);
        }
      out.at(x, y).a = best;
    }
  return out;
}

Image colourMask(const Image& mask, const Paint& paint) {
  Image out(mask.w, mask.h);
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      float m = mask.at(x, y).a;
      if (m <= 0) continue;
      // The paint is sampled at pixel centres in the mask's own pixels, so gradients must be given
      // in those coordinates.
      Color c = paint(x + 0.5f, y + 0.5f);
      float a = c.a * m;
      out.at(x, y) = {c.r * a, c.g * a, c.b * a, a};
    }
  return out;
}

}  // namespace

// Sums the advances at the style's own size; kerning, outline and shadow are not counted. Zero if
// the font can't be opened.
float textWidth(const std::string& text, const TextStyle& style) {
  FT_Face face = sizedFace(style);
  if (!face) return 0;
  float advance = 0;
  for (char32_t cp : decode(text))
    if (!FT_Load_Char(face, cp, FT_LOAD_DEFAULT)) advance += face->glyph->advance.x / 64.f;
  return advance;
}

// Here y is the top of the ascender, not the baseline, and x is the left edge, middle or right
// edge by the alignment. Returns the advance in the picture's units.
float drawText(Image& dst, float x, float y, const std::string& text, const TextStyle& style, Align align) {
  // On a picture of another scale the text is rendered at its pixels (the
  // face at that many times its size), laid out in its units.
  const float s = dst.scale;
  TextStyle sized = style;
  sized.size = static_cast<int>(std::lround(style.size * s));
  sized.outlineWidth = style.outlineWidth * s;
  // Room for the outline and the blur's spread, in pixels. At scale 2, an outline of 3 and a blur
  // of 4 give 6 + 16 + 2 = 24, which the margin below turns back into 12 units.
  int pad = static_cast<int>(std::ceil(sized.outlineWidth + style.shadowBlur * s * 2 + 2));
  float ascender, advance;
  Image mask = textMask(text, sized, pad, ascender, advance);
  if (mask.w == 0) return 0;
  float left = align == Align::Left ? x : align == Align::Centre ? x - advance / s / 2 : x - advance / s;
  // The masks' pixels are the picture's; positions in its units.
  const auto onto = [&](Image img) {
    img.scale = s;
    return img;
  };
  const int margin = static_cast<int>(pad / s);
  const int ox = static_cast<int>(std::lround(left)) - margin, oy = static_cast<int>(std::lround(y)) - margin;
  // The shadow is cast by the outlined shape, and the layers go down in order: shadow, outline,
  // then the fill from the ungrown mask, which leaves the outline showing around it.
  Image body = sized.outlineWidth > 0 ? dilate(mask, sized.outlineWidth) : mask;
  if (style.shadow.a > 0) {
    Image shadow = onto(colourMask(body, solid(style.shadow)));
    if (style.shadowBlur > 0) blur(shadow, style.shadowBlur);
    composite(dst, shadow, ox + static_cast<int>(style.shadowDx), oy + static_cast<int>(style.shadowDy));
  }
  if (style.outlineWidth > 0) composite(dst, onto(colourMask(body, solid(style.outline))), ox, oy);
  // The gradient runs from a quarter of the way down the ascender to just under the baseline: with
  // pad 4 and ascender 20, from row 9 to 25.
  float top = pad + ascender * 0.25f, bottom = pad + ascender * 1.05f;
  composite(dst, onto(colourMask(mask, linear(0, top, style.top, 0, bottom, style.bottom))), ox, oy);
  return advance / s;
}

Image emoji(char32_t code) {
  thread_local std::map<char32_t, Image> cache;
  auto it = cache.find(code);
  if (it != cache.end()) return it->second;
  // The entry is made before the font is tried, so a failure leaves an empty picture cached and is
  // not repeated. Map references stay valid as entries are added.
  Image& out = cache[code];
  FT_Face face = freetype().face(kEmojiFont);
  if (!face) return out;
  FT_Select_Size(face, 0);
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (!index || FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_RENDER)) return out;
  const FT_Bitmap& bm = face->glyph->bitmap;
  // The copy below reads four bytes per pixel, so a glyph rendered as plain grey coverage is
  // refused.
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) return out;
  out = Image(bm.width, bm.rows);
  for (unsigned y = 0; y < bm.rows; ++y)
    for (unsigned x = 0; x < bm.width; ++x) {
      const unsigned char* p = bm.buffer + y * bm.pitch + x * 4;  // premultiplied BGRA
      out.at(x, y) = {p[2] / 255.f, p[1] / 255.f, p[0] / 255.f, p[3] / 255.f};
    }
  return out;
}

Image emojiFitted(char32_t code, int side) {
  Image raw = emoji(code);
  int x0, y0, x1, y1;
  if (raw.w == 0 || !opaqueBounds(raw, 0.02f, x0, y0, x1, y1)) return {};
  Image part = crop(raw, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  // The longer side becomes `side` and the proportions stay: a 100 by 80 part fitted to 50 is
  // scaled by 0.5 to 50 by 40. The floor of 1 keeps a very thin shape from vanishing.
  float k = static_cast<float>(side) / std::max(part.w, part.h);
  return resize(part, std::max(1, static_cast<int>(std::lround(part.w * k))), std::max(1, static_cast<int>(std::lround(part.h * k))));
}

}  // namespace assetgen
