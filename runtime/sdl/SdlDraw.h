// The SDL drawing backend: an SDL renderer drawing into the 960 x 640 port
// (a target texture). Sprite sheets are textures made on first use from the
// pixels the sprite library keeps decoded (a flushed texture is made again
// without decoding), runs of
// text come from the SDL_ttf fonts named in fonts/index.json, pictures from
// files of the asset folder or from pixels decoded elsewhere (pictures loaded
// from URLs, see WebPictures.h).
// Anything missing (sheet, font, picture) is simply not drawn.
//
// A sheet or picture of the asset folder may have a sharper copy beside it,
// NAME@2x.EXT: the same at twice the resolution (docs/assets.md). Drawn
// enlarged (through a zoomed camera, or scaled up), it is drawn from that
// copy, its pixels to the port's one to one at twice the size, once the copy
// is ready; until then, and at its own size, from its own pixels.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/DrawBackend.h"
#include "runtime/Sprites.h"
#include "runtime/pictures/AssetDecoding.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace hog::sdl {

class SdlDraw : public DrawBackend {
 public:
  static constexpr size_t kRunCacheSize = 256;  // rendered runs of text kept

  // The sprite sheets' pixels come from `sheets`, which keeps them decoded.
  SdlDraw(SDL_Renderer* renderer, std::string assetDir, const Sprites& sheets);
  ~SdlDraw() override;
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  bool ok() const { return port_ != nullptr; }
  SDL_Texture* port() const { return port_; }
  // Where the sharper copies are decoded (pictures/AssetDecoding.h): at
  // first on the frame loop as one is first drawn enlarged (the dummy
  // driver); beside it, asked for ahead; none, and everything is drawn from
  // its own pixels.
  void setSharpArt(std::unique_ptr<pictures::AssetDecoding> decoding);
  // The port's pixels to a unit of its 960 x 640, 1 or 2: a dense screen
  // shows the port at twice the pixels, texts rendered at twice their size
  // and pictures from their sharper copies. Everything drawn keeps its port
  // units; readPort and screenshots give the port's pixels.
  void setPortScale(int scale);
  int portScale() const { return portScale_; }
  // Files came into the asset folder (the browser's packs): the sharper
  // copies looked for and not there are looked for again at their next use.
  void filesArrived();
  // Sharper copies asked for and not in yet (taken in at each frame's start).
  size_t sharpComing() const { return sharpJobs_.size(); }

  // Whether every font of fonts/index.json opens and draws (SDL_ttf
  // started): empty when they do, else the first fault, with its file named.
  static std::string checkFonts(const std::string& assetDir);
  // The fonts' files changed (a browser's packs bring a fuller face): each
  // font is opened again at its next use, and every text drawn again with it.
  void reopenFonts();

  // Pictures arriving later (from the web): a handle now, the pixels when they come.
  int reservePicture();
  bool pictureReserved(int handle) const { return pictures_.contains(handle); }
  // Makes the texture of a reserved handle from decoded pixels; false (and
  // the handle freed) when it cannot be made.
  bool setPicturePixels(int handle, const Pixels& pixels);

  // Keeps a copy of the port and draws it back (the backdrop of a modal question).
  void saveBackdrop();
  void restoreBackdrop();

  void begin(Color clear) override;
  void end() override;
  void blitSheet(const std::string& sheet, const SourceRect& source, const Placement& at) override;
  void blitPicture(int handle, const Placement& at) override;
  void rect(double left, double top, double right, double bottom, Color color, bool outline, double alpha) override;
  void roundRect(double left, double top, double right, double bottom, double radius, Color color,
                 double alpha) override;
  std::optional<FontInfo> font(const std::string& name) override;
  double runWidth(const std::string& font, const std::string& run) override;
  void blitRun(const std::string& font, const std::string& run, const Placement& at) override;
  bool readPort(Pixels& out) override;
  bool screenshot(const std::string& path) override;
  int loadPicture(const std::string& assetFile) override;
  void freePicture(int handle) override;
  bool pictureSize(int handle, int& w, int& h) const override;
  void flushTextureCache() override;
  bool beginLayer(int n, std::optional<Color> ground) override;
  void endLayer() override;
  void drawLayer(int n) override;
  unsigned long long contents() const override { return contents_; }

 private:
  // A font of fonts/index.json, opened the first time it is asked for.
  struct TtfFont {
    std::string path;
    int size = 0;
    bool tried = false;
    TTF_Font* font = nullptr;  // null until opened, or when it cannot be
    TTF_Font* dense = nullptr;  // at twice the size, drawing on a dense port (opened when first needed)
    FontInfo info;
  };
  struct Picture {
    SDL_Texture* texture = nullptr;  // null while a reserved picture has not arrived
    int w = 0, h = 0;
    std::string file;               // of the asset folder; empty for one from the web
    SDL_Texture* sharp = nullptr;   // its sharper copy, once ready
    bool sharpAsked = false;
  };
  struct SharpSheet {
    SDL_Texture* texture = nullptr;  // once ready
  };
  // What a sharper copy on its way is for: a sheet, or the picture of a handle.
  struct SharpFor {
    std::string sheet;
    int picture = 0;
    bool operator==(const SharpFor&) const = default;
  };
  // A port-sized target kept from frame to frame (see LayerCache.h).
  struct Layer {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
  };
  // A run rendered in white (tinted when drawn).
  struct Run {
    SDL_Texture* texture = nullptr;  // null for a run that renders nothing
    int w = 0, h = 0;                // in port units, as the font measures it
    int tw = 0, th = 0;              // the texture's pixels
    std::list<std::string>::iterator age;
  };

  void listFonts();
  // The font of that name, opened; nullptr when there is none or it cannot be opened.
  const TtfFont* openFont(const std::string& name);
  // A texture of decoded pixels (either byte order), blended and smoothly scaled; nullptr on failure.
  SDL_Texture* texture(const Pixels& pixels);
  SDL_Texture* sheet(const std::string& file);
  SDL_Texture* portSized();              // a target of the port's size
  void target(SDL_Texture* texture);    // drawing into it (the port's scale set), or the window
  // The sheet's sharper copy when it is ready to draw (asked for when it is not yet).
  SDL_Texture* sharpSheet(const std::string& file);
  // Asks the driver for the sharper copy of an asset file, if it has one
  // (taken at once from the dummy); it goes where `target` says when it is in.
  void askSharp(const SharpFor& target, const std::string& file, bool keyOut);
  void takeSharp();  // the copies the driver finished
  bool onItsWay(const SharpFor& target) const;  // a copy for it asked for and not in yet
  void placeSharp(const SharpFor& target, const Pixels& pixels);
  void blit(SDL_Texture* texture, const SourceRect& source, const Placement& at);
  // Draws a sharper copy: source and origin in the first's pixels.
  void blitSharp(SDL_Texture* texture, const SourceRect& source, const Placement& at);
  // The run rendered, from a bounded cache (the least recently used dropped); nullptr without the font.
  const Run* run(const std::string& font, const std::string& text);

  SDL_Renderer* renderer_;
  std::string assetDir_;
  SDL_Texture* port_ = nullptr;
  SDL_Texture* backdrop_ = nullptr;
  std::map<std::string, TtfFont> fonts_;
  const Sprites& sheets_;
  std::unordered_map<std::string, SDL_Texture*> sheetTextures_;  // null: the sheet cannot be read
  std::unordered_map<std::string, SharpSheet> sharpSheets_;       // asked for
  std::unordered_map<int, Picture> pictures_;
  int portScale_ = 1;
  std::unique_ptr<pictures::AssetDecoding> sharpDecoding_ = std::make_unique<pictures::WhenDrawnDecoding>();
  std::unordered_map<int, SharpFor> sharpJobs_;
  int nextSharpJob_ = 1;
  int nextPicture_ = 1;
  unsigned long long contents_ = 0;  // counts the changes to pictures and sheets
  std::vector<Layer> layers_;
  int drawingLayer_ = -1;
  std::vector<unsigned char> layerPixels_;  // a layer read back, kept for the next one
  std::unordered_map<std::string, Run> runs_;
  std::list<std::string> runAge_;  // most recently used first
};

}  // namespace hog::sdl
