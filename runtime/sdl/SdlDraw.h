// Drawing on an SDL renderer into the 960 x 640 port (a target texture).
// Sprites come from their sheets (textures loaded on first use), texts from
// SDL_ttf fonts named in fonts/index.json or from glyph sprites, pictures
// from files of the asset folder or from bytes (pictures loaded from URLs).
// Anything missing (sprite, font, picture) is simply not drawn.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Services.h"
#include "runtime/Sprites.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace hog::sdl {

// The size a PNG or JPEG held in memory declares in its header; false for anything else.
bool declaredPictureSize(const std::string& bytes, long long& w, long long& h);

// Decodes a JPEG or PNG file into RGBA pixels.
bool decodePicture(const std::string& path, Pixels& out);

class SdlDraw : public Draw {
 public:
  static constexpr size_t kTextCacheSize = 256;  // rendered texts kept

  SdlDraw(SDL_Renderer* renderer, const Sprites& sprites, std::string assetDir);
  ~SdlDraw() override;
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  bool ok() const { return port_ != nullptr; }
  SDL_Texture* port() const { return port_; }

  // Pictures arriving later (from the web): a handle now, the pixels when they come.
  int reservePicture();
  // Decodes a PNG or JPEG held in memory into a reserved handle; false (and
  // the handle freed) when the bytes are no such picture or one larger than
  // kMaxBytesPicturePixels, which is refused before it is decoded.
  bool setPictureBytes(int handle, const std::string& bytes);
  static constexpr long long kMaxBytesPicturePixels = 4096 * 4096;

  // The port's pixels as they are now.
  bool readPort(Pixels& out);

  // Keeps a copy of the port and draws it back (the backdrop of a modal question).
  void saveBackdrop();
  void restoreBackdrop();

  void sprite(const std::string& name, int frame, double x, double y, double xscale, double yscale,
              double angle, Color tint, double alpha) override;
  void text(double x, double y, const std::string& text, const TextStyle& style) override;
  void rect(double x1, double y1, double x2, double y2, Color color, bool outline, double alpha) override;
  void picture(int handle, double x, double y, double w, double h) override;
  void tiled(const std::string& sprite, int frame, double x, double y) override;

  double textWidth(const std::string& font, const std::string& text) override;
  double textHeight(const std::string& font, const std::string& text) override;
  int fontPointSize(const std::string& font) override;
  std::string addSpriteFont(const std::string& sprite, int firstChar, int separation) override;
  int loadPicture(const std::string& assetFile) override;
  void freePicture(int handle) override;
  bool pictureExists(int handle) const override;
  void flushTextureCache() override;

  void beginFrame(Color clear) override;
  void setView(const View& view) override;
  void setScreenSpace() override;
  void endFrame() override;
  bool screenshot(const std::string& path) override;

 private:
  struct TtfFont {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  struct SpriteFont {
    const SpriteInfo* sprite = nullptr;
    int firstChar = 32;
    int separation = 0;
    std::vector<int> left, width;  // opaque columns of each glyph
  };
  struct Picture {
    SDL_Texture* texture = nullptr;  // null while a reserved picture has not arrived
    int w = 0, h = 0;
  };
  // A text laid out in lines; one piece is a line texture or a glyph.
  struct Piece {
    SDL_Texture* texture;
    int sx, sy, w, h;     // source rectangle
    double ox, oy;        // offset from the text's top-left, unscaled
  };
  struct Layout {
    std::vector<Piece> pieces;
    double width = 0, height = 0;
  };
  struct CachedLine {
    SDL_Texture* texture;
    int w, h;
  };
  struct CachedText {
    std::vector<CachedLine> lines;
    int lineSkip = 0;
    std::list<std::string>::iterator age;
  };

  void loadFonts();
  SDL_Texture* sheet(const std::string& file);
  // Copies part of a texture, the point (x, y) of the current phase being
  // where the local point (ox, oy) of the scaled, rotated copy lands.
  void blit(SDL_Texture* texture, int sx, int sy, int w, int h, double x, double y, double ox, double oy,
            double xscale, double yscale, double angle, Color tint, double alpha);
  std::vector<std::string> lines(const std::string& text, double wrap,
                                 const std::function<double(const std::string&)>& width) const;
  bool layoutText(const std::string& text, const TextStyle& style, Layout& out);
  // Rendered in white (tinted when drawn), kept in a bounded cache, the least recently used dropped.
  const CachedText* renderTtf(const TtfFont& font, const std::string& fontName, const std::string& text,
                              double wrap);
  double spriteTextWidth(const SpriteFont& font, const std::string& line) const;
  int addPicture(SDL_Surface* surface);

  SDL_Renderer* renderer_;
  const Sprites& sprites_;
  std::string assetDir_;
  SDL_Texture* port_ = nullptr;
  SDL_Texture* backdrop_ = nullptr;
  View view_;
  bool screen_ = true;
  std::map<std::string, TtfFont> fonts_;
  std::map<std::string, SpriteFont> spriteFonts_;
  std::unordered_map<std::string, SDL_Texture*> sheets_;
  std::unordered_map<int, Picture> pictures_;
  int nextPicture_ = 1;
  std::unordered_map<std::string, CachedText> textCache_;
  std::list<std::string> textAge_;  // most recently used first
};

}  // namespace hog::sdl
