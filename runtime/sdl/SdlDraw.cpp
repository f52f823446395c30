#include "runtime/sdl/SdlDraw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "runtime/sdl/Files.h"

namespace fs = std::filesystem;

namespace hog::sdl {
namespace {

constexpr size_t kMaxTiles = 20000;  // a tiny tile over a large view draws no further

// A surface converted to RGBA bytes (owned).
SDL_Surface* toRgba(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return rgba;
}

Uint8* pixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
}

// Makes every pixel of the bottom-left pixel's colour transparent and
// feathers the edge: a pixel keeps the share of its 3 x 3 neighbourhood
// that is not of that colour as its opacity. Three passes over the picture:
// the key mask, its sums across each row, then the sums down the columns.
void keyOutBottomLeft(SDL_Surface* s) {
  const int w = s->w, h = s->h;
  if (w == 0 || h == 0) return;
  const auto row = [s](int y) { return static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch; };
  const Uint8* key = row(h - 1);
  const Uint8 kr = key[0], kg = key[1], kb = key[2];
  std::vector<Uint8> keyed(static_cast<size_t>(w) * h), across(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const Uint8* p = row(y);
    Uint8* k = &keyed[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x, p += 4) k[x] = p[0] == kr && p[1] == kg && p[2] == kb;
    Uint8* a = &across[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) a[x] = (x > 0 ? k[x - 1] : 0) + k[x] + (x + 1 < w ? k[x + 1] : 0);
  }
  for (int y = 0; y < h; ++y) {
    Uint8* p = row(y);
    const Uint8* k = &keyed[static_cast<size_t>(y) * w];
    const Uint8* above = y > 0 ? &across[static_cast<size_t>(y - 1) * w] : nullptr;
    const Uint8* here = &across[static_cast<size_t>(y) * w];
    const Uint8* below = y + 1 < h ? &across[static_cast<size_t>(y + 1) * w] : nullptr;
    for (int x = 0; x < w; ++x, p += 4) {
      if (k[x]) {
        p[3] = 0;
        continue;
      }
      const int near = here[x] + (above ? above[x] : 0) + (below ? below[x] : 0);
      if (near) p[3] = static_cast<Uint8>(p[3] * (9 - near) / 9);
    }
  }
}

int bigEndian16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
}

}  // namespace

bool declaredPictureSize(const std::string& b, long long& w, long long& h) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
    w = static_cast<long long>(bigEndian16(b, 16)) << 16 | bigEndian16(b, 18);
    h = static_cast<long long>(bigEndian16(b, 20)) << 16 | bigEndian16(b, 22);
    return true;
  }
  if (b.size() < 4 || b.compare(0, 2, "\xff\xd8", 2) != 0) return false;
  // JPEG: walk the marker segments up to the frame header.
  for (size_t at = 2; at + 4 <= b.size();) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      h = bigEndian16(b, at + 5);
      w = bigEndian16(b, at + 7);
      return true;
    }
    at += 2 + static_cast<size_t>(bigEndian16(b, at + 2));
  }
  return false;
}

bool decodePicture(const std::string& path, Pixels& out) {
  SDL_Surface* s = toRgba(IMG_Load(path.c_str()));
  if (!s) return false;
  out.w = s->w;
  out.h = s->h;
  out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::copy_n(pixelAt(s, 0, y), static_cast<size_t>(s->w) * 4, out.rgba.begin() + static_cast<size_t>(y) * s->w * 4);
  SDL_FreeSurface(s);
  return true;
}

SdlDraw::SdlDraw(SDL_Renderer* renderer, const Sprites& sprites, std::string assetDir)
    : renderer_(renderer), sprites_(sprites), assetDir_(std::move(assetDir)) {
  port_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kPortWidth, kPortHeight);
  loadFonts();
}

SdlDraw::~SdlDraw() {
  flushTextureCache();
  for (auto& [name, entry] : textCache_)
    for (const CachedLine& line : entry.lines) SDL_DestroyTexture(line.texture);
  for (auto& [handle, picture] : pictures_) SDL_DestroyTexture(picture.texture);
  for (auto& [name, font] : fonts_) TTF_CloseFont(font.font);
  SDL_DestroyTexture(backdrop_);
  SDL_DestroyTexture(port_);
}

void SdlDraw::loadFonts() {
  const fs::path dir = fs::path(assetDir_) / "fonts";
  std::string text;
  if (!readWholeFile((dir / "index.json").string(), text)) return;
  const nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
  if (!index.is_object()) return;
  for (const auto& [name, entry] : index.items()) {
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("size") ||
        !entry["size"].is_number_integer())
      continue;
    const int size = entry["size"].get<int>();
    if (size <= 0) continue;
    TTF_Font* font = TTF_OpenFont((dir / entry["file"].get<std::string>()).string().c_str(), size);
    if (font) fonts_[name] = {font, size};
  }
}

// ---- frames ---------------------------------------------------------------------

void SdlDraw::beginFrame(Color clear) {
  SDL_SetRenderTarget(renderer_, port_);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
  view_ = View{};
  screen_ = false;
}

void SdlDraw::setView(const View& view) {
  view_ = view;
  screen_ = false;
}

void SdlDraw::setScreenSpace() { screen_ = true; }

void SdlDraw::endFrame() { SDL_SetRenderTarget(renderer_, nullptr); }

bool SdlDraw::readPort(Pixels& out) {
  if (!port_) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, port_);
  out.w = kPortWidth;
  out.h = kPortHeight;
  out.rgba.resize(static_cast<size_t>(kPortWidth) * kPortHeight * 4);
  const bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), kPortWidth * 4) == 0;
  SDL_SetRenderTarget(renderer_, previous);
  return ok;
}

bool SdlDraw::screenshot(const std::string& path) {
  Pixels pixels;
  if (!readPort(pixels)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.w, pixels.h, 32, pixels.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void SdlDraw::saveBackdrop() {
  if (!backdrop_)
    backdrop_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kPortWidth, kPortHeight);
  if (!backdrop_ || !port_) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, backdrop_);
  SDL_RenderCopy(renderer_, port_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, previous);
}

void SdlDraw::restoreBackdrop() {
  SDL_SetRenderTarget(renderer_, port_);
  if (backdrop_) SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
  screen_ = true;
}

// ---- primitives -------------------------------------------------------------------

void SdlDraw::blit(SDL_Texture* texture, int sx, int sy, int w, int h, double x, double y, double ox, double oy,
                   double xscale, double yscale, double angle, Color tint, double alpha) {
  if (!texture || w <= 0 || h <= 0) return;
  const double kx = xscale * (screen_ ? 1 : kPortWidth / view_.w);
  const double ky = yscale * (screen_ ? 1 : kPortHeight / view_.h);
  const double px = screen_ ? x : (x - view_.x) * kPortWidth / view_.w;
  const double py = screen_ ? y : (y - view_.y) * kPortHeight / view_.h;
  const SDL_FPoint centre{static_cast<float>((kx < 0 ? w - ox : ox) * std::fabs(kx)),
                          static_cast<float>((ky < 0 ? h - oy : oy) * std::fabs(ky))};
  const SDL_FRect dst{static_cast<float>(px - centre.x), static_cast<float>(py - centre.y),
                      static_cast<float>(w * std::fabs(kx)), static_cast<float>(h * std::fabs(ky))};
  const SDL_Rect src{sx, sy, w, h};
  const int flip = (kx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ky < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(alpha, 0.0, 1.0) * 255));
  if (angle == 0 && flip == 0)
    SDL_RenderCopyF(renderer_, texture, &src, &dst);  // much cheaper than the general copy in software
  else
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

SDL_Texture* SdlDraw::sheet(const std::string& file) {
  const auto found = sheets_.find(file);
  if (found != sheets_.end()) return found->second;
  SDL_Texture* texture = IMG_LoadTexture(renderer_, (fs::path(assetDir_) / "sprites" / file).string().c_str());
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  sheets_[file] = texture;  // a missing sheet is not looked for again until the cache is flushed
  return texture;
}

void SdlDraw::flushTextureCache() {
  for (auto& [file, texture] : sheets_) SDL_DestroyTexture(texture);
  sheets_.clear();
}

void SdlDraw::sprite(const std::string& name, int frame, double x, double y, double xscale, double yscale,
                     double angle, Color tint, double alpha) {
  const SpriteInfo* s = sprites_.find(name);
  if (!s || s->frames <= 0) return;
  const int f = ((frame % s->frames) + s->frames) % s->frames;
  blit(sheet(s->sheet), s->sx + f * s->w, s->sy, s->w, s->h, x, y, s->xorigin, s->yorigin, xscale, yscale, angle,
       tint, alpha);
}

void SdlDraw::rect(double x1, double y1, double x2, double y2, Color color, bool outline, double alpha) {
  auto mapX = [&](double x) { return static_cast<float>(screen_ ? x : (x - view_.x) * kPortWidth / view_.w); };
  auto mapY = [&](double y) { return static_cast<float>(screen_ ? y : (y - view_.y) * kPortHeight / view_.h); };
  const float left = mapX(std::min(x1, x2)), right = mapX(std::max(x1, x2));
  const float top = mapY(std::min(y1, y2)), bottom = mapY(std::max(y1, y2));
  const SDL_FRect r{left, top, right - left, bottom - top};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b,
                         static_cast<Uint8>(std::clamp(alpha, 0.0, 1.0) * 255));
  if (outline)
    SDL_RenderDrawRectF(renderer_, &r);
  else
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlDraw::tiled(const std::string& name, int frame, double x, double y) {
  const SpriteInfo* s = sprites_.find(name);
  if (!s || s->frames <= 0 || s->w <= 0 || s->h <= 0) return;
  const View area = screen_ ? View{} : view_;
  const double x0 = x - std::ceil((x - area.x) / s->w) * s->w;
  const double y0 = y - std::ceil((y - area.y) / s->h) * s->h;
  const int f = ((frame % s->frames) + s->frames) % s->frames;
  SDL_Texture* texture = sheet(s->sheet);
  size_t drawn = 0;
  for (double ty = y0; ty < area.y + area.h && drawn < kMaxTiles; ty += s->h)
    for (double tx = x0; tx < area.x + area.w && drawn < kMaxTiles; tx += s->w, ++drawn)
      blit(texture, s->sx + f * s->w, s->sy, s->w, s->h, tx, ty, 0, 0, 1, 1, 0, kWhite, 1);
}

// ---- pictures ----------------------------------------------------------------------

int SdlDraw::addPicture(SDL_Surface* surface) {
  const int handle = reservePicture();
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pictures_[handle] = {texture, surface->w, surface->h};
  }
  SDL_FreeSurface(surface);
  if (texture) return handle;
  pictures_.erase(handle);
  return -1;
}

int SdlDraw::loadPicture(const std::string& assetFile) {
  const fs::path path = fs::path(assetDir_) / assetFile;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  SDL_Surface* s = toRgba(IMG_Load(path.string().c_str()));
  if (!s) return -1;
  keyOutBottomLeft(s);
  return addPicture(s);
}

int SdlDraw::reservePicture() {
  pictures_[nextPicture_] = {};
  return nextPicture_++;
}

bool SdlDraw::setPictureBytes(int handle, const std::string& bytes) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end()) return false;
  long long w = 0, h = 0;
  const bool fits = declaredPictureSize(bytes, w, h) && w > 0 && h > 0 && w <= kMaxBytesPicturePixels / h;
  SDL_Surface* s = fits ? IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1) : nullptr;
  SDL_Texture* texture = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
  if (s) found->second = {texture, s->w, s->h};
  SDL_FreeSurface(s);
  if (!texture) {
    pictures_.erase(found);
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return true;
}

void SdlDraw::freePicture(int handle) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end()) return;
  SDL_DestroyTexture(found->second.texture);
  pictures_.erase(found);
}

bool SdlDraw::pictureExists(int handle) const {
  const auto found = pictures_.find(handle);
  return found != pictures_.end() && found->second.texture;
}

void SdlDraw::picture(int handle, double x, double y, double w, double h) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end() || !found->second.texture) return;
  const Picture& p = found->second;
  if (p.w <= 0 || p.h <= 0) return;
  blit(p.texture, 0, 0, p.w, p.h, x, y, 0, 0, w < 0 ? 1 : w / p.w, h < 0 ? 1 : h / p.h, 0, kWhite, 1);
}

// ---- text -----------------------------------------------------------------------------

std::vector<std::string> SdlDraw::lines(const std::string& text, double wrap,
                                        const std::function<double(const std::string&)>& width) const {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("#\n", start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (wrap <= 0) {
      out.push_back(paragraph);
    } else {
      // Greedy word wrap; a word wider than the width keeps a line of its own.
      std::string line;
      size_t pos = 0;
      while (pos <= paragraph.size()) {
        const size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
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

double SdlDraw::spriteTextWidth(const SpriteFont& font, const std::string& line) const {
  double w = 0;
  int glyphs = 0;
  for (unsigned char c : line) {
    const int i = c - font.firstChar;
    if (i < 0 || i >= static_cast<int>(font.width.size())) continue;
    w += font.width[i];
    ++glyphs;
  }
  return w + std::max(glyphs - 1, 0) * font.separation;
}

const SdlDraw::CachedText* SdlDraw::renderTtf(const TtfFont& font, const std::string& fontName,
                                              const std::string& text, double wrap) {
  const std::string key = fontName + '\x1f' + std::to_string(wrap) + '\x1f' + text;
  const auto found = textCache_.find(key);
  if (found != textCache_.end()) {
    textAge_.splice(textAge_.begin(), textAge_, found->second.age);
    return &found->second;
  }
  CachedText entry;
  entry.lineSkip = TTF_FontLineSkip(font.font);
  auto width = [&](const std::string& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font.font, s.c_str(), &w, &h);
    return static_cast<double>(w);
  };
  for (const std::string& line : lines(text, wrap, width)) {
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font.font, line.c_str(), {255, 255, 255, 255});
    SDL_Texture* texture = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.lines.push_back({texture, s ? s->w : 0, s ? s->h : TTF_FontHeight(font.font)});
    SDL_FreeSurface(s);
  }
  textAge_.push_front(key);
  entry.age = textAge_.begin();
  CachedText& stored = textCache_[key] = std::move(entry);
  while (textCache_.size() > kTextCacheSize) {
    const auto oldest = textCache_.find(textAge_.back());
    for (const CachedLine& line : oldest->second.lines) SDL_DestroyTexture(line.texture);
    textCache_.erase(oldest);
    textAge_.pop_back();
  }
  return &stored;
}

bool SdlDraw::layoutText(const std::string& text, const TextStyle& style, Layout& out) {
  std::vector<std::pair<double, std::vector<Piece>>> rows;  // width, pieces at x from 0
  double lineSkip = 0, lineHeight = 0;
  if (const auto ttf = fonts_.find(style.font); ttf != fonts_.end()) {
    const CachedText* cached = renderTtf(ttf->second, style.font, text, style.wrapWidth);
    lineSkip = cached->lineSkip;
    lineHeight = TTF_FontHeight(ttf->second.font);
    for (const CachedLine& line : cached->lines)
      rows.push_back({static_cast<double>(line.w), {{line.texture, 0, 0, line.w, line.h, 0, 0}}});
  } else if (const auto glyphs = spriteFonts_.find(style.font); glyphs != spriteFonts_.end()) {
    const SpriteFont& font = glyphs->second;
    const SpriteInfo& s = *font.sprite;
    SDL_Texture* texture = sheet(s.sheet);
    lineSkip = lineHeight = s.h;
    for (const std::string& line :
         lines(text, style.wrapWidth, [&](const std::string& l) { return spriteTextWidth(font, l); })) {
      std::vector<Piece> pieces;
      double pen = 0;
      for (unsigned char c : line) {
        const int i = c - font.firstChar;
        if (i < 0 || i >= static_cast<int>(font.width.size())) continue;
        pieces.push_back({texture, s.sx + i * s.w + font.left[i], s.sy, font.width[i], s.h, pen, 0});
        pen += font.width[i] + font.separation;
      }
      rows.push_back({spriteTextWidth(font, line), std::move(pieces)});
    }
  } else {
    return false;
  }
  if (style.lineSep > 0) lineSkip = style.lineSep;
  out.height = (rows.size() - 1) * lineSkip + lineHeight;
  const double top = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? -out.height / 2 : -out.height;
  for (size_t i = 0; i < rows.size(); ++i) {
    const double w = rows[i].first;
    out.width = std::max(out.width, w);
    const double left = style.halign == HAlign::Left ? 0 : style.halign == HAlign::Center ? -w / 2 : -w;
    for (Piece& p : rows[i].second) {
      p.ox += left;
      p.oy = top + i * lineSkip;
      out.pieces.push_back(p);
    }
  }
  return true;
}

void SdlDraw::text(double x, double y, const std::string& text, const TextStyle& style) {
  Layout layout;
  if (text.empty() || !layoutText(text, style, layout)) return;
  for (const Piece& p : layout.pieces)
    blit(p.texture, p.sx, p.sy, p.w, p.h, x, y, -p.ox, -p.oy, style.xscale, style.yscale, style.angle, style.color,
         style.alpha);
}

double SdlDraw::textWidth(const std::string& font, const std::string& text) {
  TextStyle style;
  style.font = font;
  Layout layout;
  return !text.empty() && layoutText(text, style, layout) ? layout.width : 0;
}

double SdlDraw::textHeight(const std::string& font, const std::string& text) {
  TextStyle style;
  style.font = font;
  Layout layout;
  return !text.empty() && layoutText(text, style, layout) ? layout.height : 0;
}

int SdlDraw::fontPointSize(const std::string& font) {
  if (const auto ttf = fonts_.find(font); ttf != fonts_.end()) return ttf->second.size;
  if (const auto glyphs = spriteFonts_.find(font); glyphs != spriteFonts_.end()) return glyphs->second.sprite->h;
  return 0;
}

std::string SdlDraw::addSpriteFont(const std::string& spriteName, int firstChar, int separation) {
  // Built once: the level map asks for it each time it opens.
  if (const auto built = spriteFonts_.find(spriteName);
      built != spriteFonts_.end() && built->second.firstChar == firstChar && built->second.separation == separation)
    return spriteName;
  const SpriteInfo* s = sprites_.find(spriteName);
  Pixels pixels;
  if (!s || !decodePicture((fs::path(assetDir_) / "sprites" / s->sheet).string(), pixels)) return spriteName;
  SpriteFont font{s, firstChar, separation, {}, {}};
  for (int f = 0; f < s->frames; ++f) {
    int first = s->w, last = -1;
    for (int x = 0; x < s->w; ++x) {
      const int px = s->sx + f * s->w + x;
      for (int y = 0; y < s->h && px < pixels.w; ++y) {
        if (s->sy + y < pixels.h && pixels.alphaAt(px, s->sy + y) > 0) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    // A glyph with no opaque column (the space) is a third of the frame wide.
    font.left.push_back(last < 0 ? 0 : first);
    font.width.push_back(last < 0 ? std::max(s->w / 3, 1) : last - first + 1);
  }
  spriteFonts_[spriteName] = std::move(font);
  return spriteName;
}

}  // namespace hog::sdl
