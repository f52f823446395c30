#include "runtime/sdl/SdlDraw.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pictures/AssetPictures.h"
#include "runtime/sdl/Files.h"

namespace fs = std::filesystem;

namespace hog::sdl {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Makes every pixel of the bottom-left pixel's colour transparent and
// feathers the edge: a pixel keeps the share of its 3 x 3 neighbourhood
// that is not of that colour as its opacity. One pass down the picture,
// keeping the key marks of three rows (with a clear column on either side)
// and their sums across each row; rows far from the key colour, most of a
// picture, are only looked at.
void keyOutBottomLeft(Pixels& s) {
  const int w = s.w, h = s.h;
  // An empty picture has no bottom-left pixel to take the key from.
  if (w == 0 || h == 0) return;
  const auto row = [&s, w](int y) { return s.rgba.data() + static_cast<size_t>(y) * w * 4; };
  // A pixel's colour bytes as one number, its opacity left out.
  const auto colour = [](const Uint8* p) {
    // The mask is laid out byte by byte like the pixel, so the fourth byte drops out on either
    // byte order.
    std::uint32_t v, mask;
    std::memcpy(&v, p, 4);
    std::memcpy(&mask, "\xff\xff\xff\x00", 4);
    return v & mask;
  };
  const std::uint32_t key = colour(row(h - 1));
  // The two extra columns stay 0, so k[x - 1] and k[x + 1] need no special case at the picture's
  // sides.
  const size_t stride = static_cast<size_t>(w) + 2;
  std::vector<Uint8> keyed(3 * stride, 0), across(4 * stride, 0);  // the fourth row of sums: none, at the edges
  bool marked[3] = {false, false, false};                           // a row of the ring holds the key colour
  const Uint8* none = &across[3 * stride];
  // Rows y - 1, y and y + 1 differ modulo 3, so they never share a slot; marking y + 1 overwrites
  // y - 2, which is no longer needed.
  const auto ring = [stride](std::vector<Uint8>& v, int y) { return &v[static_cast<size_t>(y % 3) * stride]; };
  const auto mark = [&](int y) {  // the colours only: the opacity changed above does not count
    const Uint8* p = row(y);
    Uint8* k = ring(keyed, y) + 1;
    Uint8 any = 0;
    for (int x = 0; x < w; ++x, p += 4) any |= k[x] = colour(p) == key;
    marked[y % 3] = any;
    // The slot's sums are left over from an older row here; the cleared mark keeps them from being
    // read.
    if (!any) return;
    Uint8* a = ring(across, y);
    for (int x = 0; x < w; ++x) a[x] = static_cast<Uint8>(k[x - 1] + k[x] + k[x + 1]);
  };
  // Rows outside the picture and rows without the key share the zero row, so comparing with none
  // tells that a row adds nothing. The range test comes first, as y may be -1.
  const auto sums = [&](int y) { return y >= 0 && y < h && marked[y % 3] ? ring(across, y) : none; };
  mark(0);
  for (int y = 0; y < h; ++y) {
    // The row below has to be marked before this one is feathered, since its sums count too.
    if (y + 1 < h) mark(y + 1);
    const Uint8 *above = sums(y - 1), *here = sums(y), *below = sums(y + 1);
    if (above == none && here == none && below == none) continue;
    Uint8* p = row(y);
    const Uint8* k = ring(keyed, y) + 1;
    for (int x = 0; x < w; ++x, p += 4) {
      // The number of key pixels among the nine, the pixel itself included; places outside the
      // picture count as not keyed.
      const int near = here[x] + above[x] + below[x];
      if (near == 0) continue;
      // An opaque pixel with three key neighbours keeps 255 * 6 / 9 = 170; a key pixel itself goes
      // to 0 whatever its neighbours.
      p[3] = k[x] ? 0 : static_cast<Uint8>(p[3] * (9 - near) / 9);
    }
  }
}

// Cuts a scaled, unturned copy that reaches past the port (through a zoomed
// camera) down to the source pixels landing on the port, and one more on
// each side for the filter, which then samples them as before: the software
// renderer would otherwise first scale the whole copy into a picture of its
// own. False when nothing of it lands on the port.
bool clipToPort(SDL_Rect& src, SDL_FRect& dst) {
  const double kx = dst.w / src.w, ky = dst.h / src.h;
  // The visible part, measured in port pixels from the copy's own corner. A source 1000 wide drawn
  // 2000 wide at x = -100 has left = 100 and right = min(2000, 960 + 100) = 1060.
  const double left = std::max(0.0, -static_cast<double>(dst.x)), top = std::max(0.0, -static_cast<double>(dst.y));
  const double right = std::min<double>(dst.w, kPortWidth - dst.x), bottom = std::min<double>(dst.h, kPortHeight - dst.y);
  if (right <= left || bottom <= top) return false;
  // A copy wholly on the port goes through unchanged.
  if (left == 0 && top == 0 && right == dst.w && bottom == dst.h) return true;
  // In the same example kx is 2, so columns floor(50) - 1 = 49 up to ceil(530) + 1 = 531 are kept.
  // The limits 0 and src.w keep the spare pixel inside the source rectangle, so a neighbouring
  // sprite of the sheet is not drawn.
  const int c0 = std::max(0, static_cast<int>(std::floor(left / kx)) - 1);
  const int c1 = std::min(src.w, static_cast<int>(std::ceil(right / kx)) + 1);
  const int r0 = std::max(0, static_cast<int>(std::floor(top / ky)) - 1);
  const int r1 = std::min(src.h, static_cast<int>(std::ceil(bottom / ky)) + 1);
  // Rebuilt from whole source pixels at the old scale, so that the piece lands exactly where it
  // lay in the full copy: here from -100 + 98 = -2, 482 * 2 = 964 wide.
  dst = {static_cast<float>(dst.x + c0 * kx), static_cast<float>(dst.y + r0 * ky), static_cast<float>((c1 - c0) * kx),
         static_cast<float>((r1 - r0) * ky)};
  src = {src.x + c0, src.y + r0, c1 - c0, r1 - r0};
  return true;
}

// The sharper copy of an asset file (`sprites/ui.png` -> `sprites/ui@2x.png`),
// when the folder holds one.
std::string sharperFile(const std::string& assetDir, const std::string& file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) return {};
  const fs::path path = fs::path(assetDir) / (file.substr(0, dot) + "@2x" + file.substr(dot));
  std::error_code ec;
  return fs::is_regular_file(path, ec) ? path.string() : std::string();
}

// Drawn bigger than its own pixels on a port of that many pixels to its
// unit: a sharper copy shows more.
bool enlarged(const Placement& at, int portScale) {
  return std::fabs(at.xscale) * portScale > 1 || std::fabs(at.yscale) * portScale > 1;
}

// Laying colours already multiplied by their opacity over the port.
const SDL_BlendMode kPremultiplied =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

// Blending onto a clear target leaves each colour multiplied by its opacity
// (the software renderer's c * a >> 8). Divides it out again, so that the
// layer is blended over the port as its drawing would have been. Only where
// translucent strokes lie on one another do the two differ, by the steps the
// renderer's own rounding loses either way (a few of 255 at most).
void divideOutOpacity(std::vector<Uint8>& argb) {
  // Expects four bytes a pixel with the opacity last, which is how ARGB8888 lies in memory on a
  // little-endian machine.
  for (size_t i = 0; i < argb.size(); i += 4) {
    const unsigned a = argb[i + 3];
    // At 0 there is no colour to recover, and at 255 nothing to divide out.
    if (a == 0 || a == 255) continue;
    // Colour 200 at opacity 128 was stored as 200 * 128 >> 8 = 100, and (100 * 256 + 64) / 128
    // gives 200 again. The cap catches results that rounding pushes over 255.
    for (size_t c = 0; c < 3; ++c) argb[i + c] = static_cast<Uint8>(std::min(255u, (argb[i + c] * 256u + a / 2) / a));
  }
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::string assetDir, const Sprites& sheets)
    : renderer_(renderer), assetDir_(std::move(assetDir)), sheets_(sheets) {
  port_ = portSized();
  listFonts();
}

SdlDraw::~SdlDraw() {
  sharpDecoding_.reset();
  flushTextureCache();
  for (auto& [key, run] : runs_) SDL_DestroyTexture(run.texture);
  for (auto& [handle, picture] : pictures_) SDL_DestroyTexture(picture.texture), SDL_DestroyTexture(picture.sharp);
  for (auto& [name, font] : fonts_) {
    if (font.font) TTF_CloseFont(font.font);
    if (font.dense) TTF_CloseFont(font.dense);
  }
  for (const Layer& layer : layers_) SDL_DestroyTexture(layer.texture);
  SDL_DestroyTexture(backdrop_);
  SDL_DestroyTexture(port_);
}

namespace {
// The fonts of fonts/index.json: name -> file and point size; false when the index cannot be read.
bool fontIndex(const std::string& assetDir, std::map<std::string, std::pair<std::string, int>>& out) {
  const fs::path dir = fs::path(assetDir) / "fonts";
  std::string text;
  if (!readWholeFile((dir / "index.json").string(), text)) return false;
  const nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
  if (!index.is_object()) return false;
  for (const auto& [name, entry] : index.items()) {
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("size") ||
        !entry["size"].is_number_integer())
      continue;
    const int size = entry["size"].get<int>();
    if (size > 0) out[name] = {(dir / entry["file"].get<std::string>()).string(), size};
  }
  return true;
}
}  // namespace

void SdlDraw::listFonts() {
  std::map<std::string, std::pair<std::string, int>> index;
  fontIndex(assetDir_, index);
  for (const auto& [name, file] : index) {
    TtfFont& font = fonts_[name];
    font.path = file.first;
    font.size = file.second;
  }
}

std::string SdlDraw::checkFonts(const std::string& assetDir) {
  std::map<std::string, std::pair<std::string, int>> index;
  const std::string indexFile = (fs::path(assetDir) / "fonts" / "index.json").string();
  std::error_code ec;
  if (!fontIndex(assetDir, index)) return indexFile + (fs::exists(indexFile, ec) ? " is damaged" : " is missing");
  if (index.empty()) return indexFile + " names no font";
  for (const auto& [name, file] : index) {
    TTF_Font* font = TTF_OpenFont(file.first.c_str(), file.second);
    SDL_Surface* drawn = font ? TTF_RenderUTF8_Blended(font, "0123456789 Score", {255, 255, 255, 255}) : nullptr;
    const bool draws = drawn && drawn->w > 0;
    SDL_FreeSurface(drawn);
    if (font) TTF_CloseFont(font);
    if (!draws) return file.first + (fs::is_regular_file(file.first, ec) ? " is damaged" : " is missing");
  }
  return {};
}

void SdlDraw::reopenFonts() {
  for (auto& [key, run] : runs_) SDL_DestroyTexture(run.texture);
  runs_.clear();
  runAge_.clear();
  for (auto& [name, font] : fonts_) {
    if (font.font) TTF_CloseFont(font.font);
    if (font.dense) TTF_CloseFont(font.dense);
    font.font = font.dense = nullptr;
    font.tried = false;
  }
  ++contents_;  // the layers holding texts are drawn again
}

const SdlDraw::TtfFont* SdlDraw::openFont(const std::string& name) {
  const auto found = fonts_.find(name);
  if (found == fonts_.end()) return nullptr;
  TtfFont& f = found->second;
  if (!f.tried) {
    // Set before the attempt, so a font that cannot be opened is tried once and not again at each
    // run of text.
    f.tried = true;
    f.font = TTF_OpenFont(f.path.c_str(), f.size);
    if (f.font)
      f.info = {{static_cast<double>(TTF_FontLineSkip(f.font)), static_cast<double>(TTF_FontHeight(f.font))}, f.size};
  }
  return f.font ? &f : nullptr;
}

// ---- frames ---------------------------------------------------------------------

void SdlDraw::begin(Color clear) {
  takeSharp();
  target(port_);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
}

void SdlDraw::end() { SDL_SetRenderTarget(renderer_, nullptr); }

SDL_Texture* SdlDraw::portSized() {
  return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kPortWidth * portScale_,
                           kPortHeight * portScale_);
}

void SdlDraw::target(SDL_Texture* texture) {
  SDL_SetRenderTarget(renderer_, texture);
  if (texture) SDL_RenderSetScale(renderer_, static_cast<float>(portScale_), static_cast<float>(portScale_));
}

void SdlDraw::setPortScale(int scale) {
  scale = std::clamp(scale, 1, 2);
  if (scale == portScale_) return;
  SDL_Texture* port = nullptr;
  std::swap(portScale_, scale);
  if (!(port = portSized())) {  // no room for the larger port: the port stays
    portScale_ = scale;
    return;
  }
  SDL_DestroyTexture(port_);
  port_ = port;
  for (Layer& layer : layers_) SDL_DestroyTexture(layer.texture);
  layers_.clear();
  SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  for (auto& [key, run] : runs_) SDL_DestroyTexture(run.texture);
  runs_.clear();
  runAge_.clear();
  ++contents_;
}

bool SdlDraw::readPort(Pixels& out) {
  if (!port_) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  target(port_);
  out.w = kPortWidth * portScale_;
  out.h = kPortHeight * portScale_;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.w * 4) == 0;
  target(previous);
  return ok;
}

bool SdlDraw::screenshot(const std::string& path) {
  Pixels pixels;
  return readPort(pixels) && pictures::writePng(path, pixels);
}

void SdlDraw::saveBackdrop() {
  if (!backdrop_) backdrop_ = portSized();
  if (!backdrop_ || !port_) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  target(backdrop_);
  SDL_RenderCopy(renderer_, port_, nullptr, nullptr);
  target(previous);
}

void SdlDraw::restoreBackdrop() {
  target(port_);
  if (backdrop_) SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
}

// ---- primitives -------------------------------------------------------------------

void SdlDraw::blit(SDL_Texture* texture, const SourceRect& source, const Placement& at) {
  SDL_Rect src{source.x, source.y, source.w, source.h};
  // Unreadable sheets, pictures still to arrive and empty runs come here with a null texture and
  // draw nothing. The size test also keeps clipToPort from dividing by zero.
  if (!texture || src.w <= 0 || src.h <= 0) return;
  const double kx = at.xscale, ky = at.yscale;
  // The origin's place in the scaled copy. Mirroring moves it to the other side: 100 wide with ox
  // 30 and xscale -2 gives (100 - 30) * 2 = 140, so the copy reaches from x - 140 to x + 60.
  const SDL_FPoint centre{static_cast<float>((kx < 0 ? src.w - at.ox : at.ox) * std::fabs(kx)),
                          static_cast<float>((ky < 0 ? src.h - at.oy : at.oy) * std::fabs(ky))};
  SDL_FRect dst{static_cast<float>(at.x - centre.x), static_cast<float>(at.y - centre.y),
                static_cast<float>(src.w * std::fabs(kx)), static_cast<float>(src.h * std::fabs(ky))};
  const int flip = (kx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ky < 0 ? SDL_FLIP_VERTICAL : 0);
  // Turned or mirrored copies are not cut, as clipToPort matches source columns straight to port
  // columns. False means nothing is visible.
  if (at.angle == 0 && flip == 0 && (kx != 1 || ky != 1) && !clipToPort(src, dst)) return;
  // Tint and opacity stay set on the texture, which many draws share, so they are set anew for
  // each copy.
  SDL_SetTextureColorMod(texture, at.tint.r, at.tint.g, at.tint.b);
  SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(at.alpha, 0.0, 1.0) * 255));
  // SDL turns clockwise, so the negated angle below makes a positive at.angle turn
  // counter-clockwise, around the origin.
  if (at.angle == 0 && flip == 0)
    SDL_RenderCopyF(renderer_, texture, &src, &dst);  // much cheaper than the general copy in software
  else
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, -at.angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

SDL_Texture* SdlDraw::texture(const Pixels& pixels) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, pixels.bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STATIC, pixels.w, pixels.h);
  // The rows must be packed without gaps, w * 4 bytes each. A texture whose upload fails is
  // destroyed, so the caller gets either a filled one or null.
  if (!t || SDL_UpdateTexture(t, nullptr, pixels.rgba.data(), pixels.w * 4) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // a scaled picture or sprite (hint, zoom) keeps smooth edges
  return t;
}

SDL_Texture* SdlDraw::sheet(const std::string& file) {
  const auto found = sheetTextures_.find(file);
  if (found != sheetTextures_.end()) return found->second;
  // The sprite library keeps the decoded sheet: after a flush the texture is
  // made again from its pixels, not decoded again.
  const Pixels* pixels = sheets_.sheetPixels(file);
  if (pixels && sharpDecoding_ && sharpDecoding_->ahead()) sharpSheet(file);
  return sheetTextures_[file] = pixels ? texture(*pixels) : nullptr;
}

void SdlDraw::flushTextureCache() {
  for (auto& [file, texture] : sheetTextures_) SDL_DestroyTexture(texture);
  sheetTextures_.clear();
  for (auto& [file, sharp] : sharpSheets_) SDL_DestroyTexture(sharp.texture);
  sharpSheets_.clear();  // a copy still on its way is dropped when it comes
  ++contents_;
}

// ---- sharper copies ------------------------------------------------------------------

void SdlDraw::setSharpArt(std::unique_ptr<pictures::AssetDecoding> decoding) {
  sharpDecoding_ = std::move(decoding);
  sharpJobs_.clear();  // the last driver's: what they were for is asked for again
  filesArrived();
}

SDL_Texture* SdlDraw::sharpSheet(const std::string& file) {
  if (!sharpDecoding_) return nullptr;
  const auto [found, first] = sharpSheets_.try_emplace(file);
  if (first) askSharp({file, 0}, "sprites/" + file, false);
  return found->second.texture;
}

void SdlDraw::filesArrived() {
  std::erase_if(sharpSheets_,
                [this](const auto& sheet) { return !sheet.second.texture && !onItsWay({sheet.first, 0}); });
  for (auto& [handle, picture] : pictures_) picture.sharpAsked = picture.sharp || onItsWay({{}, handle});
}

bool SdlDraw::onItsWay(const SharpFor& target) const {
  return std::any_of(sharpJobs_.begin(), sharpJobs_.end(), [&](const auto& job) { return job.second == target; });
}

void SdlDraw::askSharp(const SharpFor& target, const std::string& file, bool keyOut) {
  const std::string path = sharperFile(assetDir_, file);
  if (path.empty()) return;
  sharpJobs_[nextSharpJob_] = target;
  sharpDecoding_->submit(nextSharpJob_++, path, keyOut ? pictures::AssetDecoding::Finish(keyOutBottomLeft) : nullptr);
  if (!sharpDecoding_->ahead()) takeSharp();  // drawn from this frame on
}

void SdlDraw::takeSharp() {
  if (!sharpDecoding_) return;
  for (pictures::DecodedAsset& done : sharpDecoding_->takeFinished()) {
    const auto job = sharpJobs_.find(done.id);
    if (job == sharpJobs_.end()) continue;
    if (done.ok) placeSharp(job->second, done.pixels);
    sharpJobs_.erase(job);
  }
}

// A copy whose sheet was flushed or whose picture was freed meanwhile, or
// that is there already, is dropped.
void SdlDraw::placeSharp(const SharpFor& target, const Pixels& pixels) {
  SDL_Texture** slot = nullptr;
  if (!target.sheet.empty()) {
    const auto sheet = sharpSheets_.find(target.sheet);
    if (sheet != sharpSheets_.end()) slot = &sheet->second.texture;
  } else if (const auto picture = pictures_.find(target.picture); picture != pictures_.end()) {
    slot = &picture->second.sharp;
  }
  if (!slot || *slot) return;
  *slot = texture(pixels);
  ++contents_;
}

void SdlDraw::blitSharp(SDL_Texture* sharp, const SourceRect& source, const Placement& at) {
  Placement half = at;
  half.ox *= 2, half.oy *= 2, half.xscale /= 2, half.yscale /= 2;
  blit(sharp, {2 * source.x, 2 * source.y, 2 * source.w, 2 * source.h}, half);
}

// ---- layers --------------------------------------------------------------------------

bool SdlDraw::beginLayer(int n, std::optional<Color> ground) {
  if (n < 0) return false;
  if (static_cast<size_t>(n) >= layers_.size()) layers_.resize(static_cast<size_t>(n) + 1);
  Layer& layer = layers_[n];
  if (!layer.texture) {
    layer.texture = portSized();
    if (!layer.texture) return false;
    SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);  // put on the port pixel for pixel
  }
  layer.opaque = ground.has_value();
  target(layer.texture);
  const Color c = ground.value_or(kBlack);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, ground ? 255 : 0);
  SDL_RenderClear(renderer_);
  drawingLayer_ = n;
  return true;
}

void SdlDraw::endLayer() {
  if (drawingLayer_ < 0) return;
  Layer& layer = layers_[drawingLayer_];
  drawingLayer_ = -1;
  if (layer.opaque) {
    SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
  } else if (SDL_SetTextureBlendMode(layer.texture, kPremultiplied) != 0) {  // the software renderer has no such mode
    const int w = kPortWidth * portScale_, h = kPortHeight * portScale_;
    layerPixels_.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, layerPixels_.data(), w * 4) == 0) {
      divideOutOpacity(layerPixels_);
      SDL_UpdateTexture(layer.texture, nullptr, layerPixels_.data(), w * 4);
    }
    SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
  }
  target(port_);
}

void SdlDraw::drawLayer(int n) {
  // A layer keeps its picture after it is drawn and can be put down again in later frames; one
  // never begun is skipped.
  if (n >= 0 && static_cast<size_t>(n) < layers_.size() && layers_[n].texture)
    SDL_RenderCopy(renderer_, layers_[n].texture, nullptr, nullptr);
}

void SdlDraw::blitSheet(const std::string& file, const SourceRect& source, const Placement& at) {
  SDL_Texture* own = sheet(file);
  if (SDL_Texture* sharp = own && enlarged(at, portScale_) ? sharpSheet(file) : nullptr)
    blitSharp(sharp, source, at);
  else
    blit(own, source, at);
}

void SdlDraw::rect(double left, double top, double right, double bottom, Color color, bool outline, double alpha) {
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const SDL_FRect r{l, t, static_cast<float>(right) - l, static_cast<float>(bottom) - t};
  // The blend mode is state of the renderer and is set at each use; without blending, a
  // translucent fill would overwrite the port instead of mixing with it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b,
                         static_cast<Uint8>(std::clamp(alpha, 0.0, 1.0) * 255));
  if (outline)
    SDL_RenderDrawRectF(renderer_, &r);
  else
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlDraw::roundRect(double left, double top, double right, double bottom, double radius, Color color,
                        double alpha) {
  // At most half the shorter side, so that the corners do not overlap: a 100 x 40 box asked for 30
  // gets 20. The sides must be in order, as the upper limit may not fall below 0.
  const double r = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
  // A fan over the shape, then a ring one pixel wide around its edge that
  // fades from the colour to nothing: the edge's anti-aliasing.
  const int steps = std::clamp(static_cast<int>(r / 2) + 2, 2, 16);
  const SDL_Color solid{color.r, color.g, color.b, static_cast<Uint8>(std::clamp(alpha, 0.0, 1.0) * 255)};
  const SDL_Color clear{color.r, color.g, color.b, 0};
  // Clockwise on the screen from the top right, with y pointing down. Each arc ends in the
  // direction where the next begins, so the points form one closed outline.
  const struct {
    double cx, cy, from;
  } corners[] = {{right - r, top + r, -kPi / 2}, {right - r, bottom - r, 0}, {left + r, bottom - r, kPi / 2},
                 {left + r, top + r, kPi}};
  const auto vertex = [](double x, double y, SDL_Color c) {
    return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}};
  };
  std::vector<SDL_Vertex> inner, outer;
  for (const auto& c : corners)
    for (int i = 0; i <= steps; ++i) {
      // Both ends of the quarter turn are included: a radius of 20 has 12 steps, so 13 points a
      // corner and 52 in each ring.
      const double a = c.from + kPi / 2 * i / steps, dx = std::cos(a), dy = std::sin(a);
      // The two rings lie half a pixel inside and outside the true edge, which so falls in the
      // middle of the fade.
      inner.push_back(vertex(c.cx + dx * (r - 0.5), c.cy + dy * (r - 0.5), solid));
      outer.push_back(vertex(c.cx + dx * (r + 0.5), c.cy + dy * (r + 0.5), clear));
    }
  const int n = static_cast<int>(inner.size());
  // Vertex 0 is the centre, 1 to n the inner ring and n + 1 to 2n the outer one, so a + n is the
  // outer partner of a.
  std::vector<SDL_Vertex> vertices{vertex((left + right) / 2, (top + bottom) / 2, solid)};
  vertices.insert(vertices.end(), inner.begin(), inner.end());
  vertices.insert(vertices.end(), outer.begin(), outer.end());
  std::vector<int> indices;
  for (int i = 0; i < n; ++i) {
    // The remainder joins the last point to the first and closes the shape.
    const int a = 1 + i, b = 1 + (i + 1) % n;
    // One triangle of the fan, then the piece of the ring beside it as two triangles.
    indices.insert(indices.end(), {0, a, b, a, b, a + n, b, b + n, a + n});
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// ---- pictures ----------------------------------------------------------------------

int SdlDraw::loadPicture(const std::string& assetFile) {
  const fs::path path = fs::path(assetDir_) / assetFile;
  std::error_code ec;
  Pixels pixels;
  if (!fs::is_regular_file(path, ec) || !pictures::decodeAssetFile(path.string(), pixels)) return -1;
  keyOutBottomLeft(pixels);
  const int handle = reservePicture();
  if (!setPicturePixels(handle, pixels)) return -1;
  Picture& picture = pictures_[handle];
  picture.file = assetFile;
  if (sharpDecoding_ && sharpDecoding_->ahead()) picture.sharpAsked = true, askSharp({{}, handle}, assetFile, true);
  return handle;
}

int SdlDraw::reservePicture() {
  // The empty entry marks the handle as taken; until pixels come it has no size and draws nothing.
  // Numbers are not used twice, so a freed handle cannot reach a newer picture.
  pictures_[nextPicture_] = {};
  return nextPicture_++;
}

bool SdlDraw::setPicturePixels(int handle, const Pixels& pixels) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end()) return false;
  ++contents_;
  SDL_Texture* t = texture(pixels);
  if (!t) {
    pictures_.erase(found);
    return false;
  }
  Picture& picture = found->second;
  SDL_DestroyTexture(picture.sharp);
  picture = Picture();
  picture.texture = t, picture.w = pixels.w, picture.h = pixels.h;
  return true;
}

void SdlDraw::freePicture(int handle) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end()) return;
  SDL_DestroyTexture(found->second.texture);
  SDL_DestroyTexture(found->second.sharp);
  pictures_.erase(found);
  ++contents_;
}

bool SdlDraw::pictureSize(int handle, int& w, int& h) const {
  const auto found = pictures_.find(handle);
  // A reserved picture without pixels counts as having no size yet, and w and h are left alone.
  if (found == pictures_.end() || !found->second.texture) return false;
  w = found->second.w;
  h = found->second.h;
  return true;
}

void SdlDraw::blitPicture(int handle, const Placement& at) {
  const auto found = pictures_.find(handle);
  if (found == pictures_.end()) return;
  Picture& p = found->second;
  if (p.texture && enlarged(at, portScale_) && !p.file.empty() && sharpDecoding_) {
    if (!p.sharpAsked) p.sharpAsked = true, askSharp({{}, handle}, p.file, true);
    if (p.sharp) return blitSharp(p.sharp, {0, 0, p.w, p.h}, at);
  }
  blit(p.texture, {0, 0, p.w, p.h}, at);
}

// ---- text runs --------------------------------------------------------------------------

std::optional<FontInfo> SdlDraw::font(const std::string& name) {
  const TtfFont* f = openFont(name);
  if (!f) return std::nullopt;
  return f->info;
}

const SdlDraw::Run* SdlDraw::run(const std::string& fontName, const std::string& text) {
  const TtfFont* ttf = openFont(fontName);
  if (!ttf) return nullptr;
  const std::string key = fontName + '\x1f' + text;
  if (const auto found = runs_.find(key); found != runs_.end()) {
    runAge_.splice(runAge_.begin(), runAge_, found->second.age);
    return &found->second;
  }
  Run run;
  // On a dense port the run is rendered at twice its size, into the same units.
  TTF_Font* face = ttf->font;
  if (portScale_ > 1) {
    TtfFont& f = fonts_[fontName];
    if (!f.dense) f.dense = TTF_OpenFont(f.path.c_str(), f.size * portScale_);
    if (f.dense) face = f.dense;
  }
  SDL_Surface* s = text.empty() ? nullptr : TTF_RenderUTF8_Blended(face, text.c_str(), {255, 255, 255, 255});
  run.texture = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
  if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
  run.tw = s ? s->w : 0;
  run.th = s ? s->h : 0;
  run.w = run.tw, run.h = s ? s->h : TTF_FontHeight(ttf->font);
  if (face != ttf->font) {
    int w = 0, h = 0;
    TTF_SizeUTF8(ttf->font, text.c_str(), &w, &h);
    run.w = w, run.h = TTF_FontHeight(ttf->font);
  }
  SDL_FreeSurface(s);
  runAge_.push_front(key);
  run.age = runAge_.begin();
  Run& stored = runs_[key] = run;
  while (runs_.size() > kRunCacheSize) {
    const auto oldest = runs_.find(runAge_.back());
    SDL_DestroyTexture(oldest->second.texture);
    runs_.erase(oldest);
    runAge_.pop_back();
  }
  return &stored;
}

double SdlDraw::runWidth(const std::string& fontName, const std::string& text) {
  if (text.empty()) return 0;
  // A cached run gives its width without being moved to the front: measuring does not count as
  // use.
  if (const auto found = runs_.find(fontName + '\x1f' + text); found != runs_.end()) return found->second.w;
  const TtfFont* ttf = openFont(fontName);
  int w = 0, h = 0;
  // Measured without rendering, so laying out text does not fill the cache. A missing font or a
  // failed measurement gives 0.
  if (!ttf || TTF_SizeUTF8(ttf->font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void SdlDraw::blitRun(const std::string& fontName, const std::string& text, const Placement& at) {
  const Run* r = run(fontName, text);
  if (!r || r->tw <= 0 || r->th <= 0) return;
  // Its texture's pixels into its units.
  const double kx = static_cast<double>(r->w) / r->tw, ky = static_cast<double>(r->h) / r->th;
  Placement p = at;
  p.ox /= kx, p.oy /= ky, p.xscale *= kx, p.yscale *= ky;
  blit(r->texture, {0, 0, r->tw, r->th}, p);
}

}  // namespace hog::sdl
