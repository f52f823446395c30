// The platform services the game reaches through the engine. Each is a small
// interface; runtime/sdl, runtime/desktop and runtime/web hold the real
// implementations, runtime/sim the simulated ad network and the scripted
// drivers of headless runs.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/Types.h"

namespace hog {

// ---- drawing ----------------------------------------------------------------

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  std::string font = "default";  // a font name of the asset folder, or one made by addSpriteFont
  Color color = kBlack;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  double wrapWidth = -1;         // -1: no wrapping
  double lineSep = -1;           // pixels from line to line; -1: the font's own
  double xscale = 1, yscale = 1, angle = 0;
  double alpha = 1;
};

// Everything the game draws goes through here. Coordinates are room units
// while the room is drawn through its view, port pixels in the screen phase.
// A "#" in a text breaks the line.
class Draw {
 public:
  virtual ~Draw() = default;
  virtual void sprite(const std::string& name, int frame, double x, double y, double xscale = 1,
                      double yscale = 1, double angle = 0, Color tint = kWhite, double alpha = 1) = 0;
  virtual void text(double x, double y, const std::string& text, const TextStyle& style) = 0;
  virtual void rect(double x1, double y1, double x2, double y2, Color color, bool outline,
                    double alpha = 1) = 0;
  // A filled rectangle with round corners of the given radius and smooth edges.
  virtual void roundRect(double x1, double y1, double x2, double y2, double radius, Color color,
                         double alpha = 1) = 0;
  // A run-time picture (see loadPicture / Web::loadPicture); w, h < 0: its own size.
  virtual void picture(int handle, double x, double y, double w = -1, double h = -1) = 0;
  // Repeats a sprite frame over the whole room, starting from (x, y).
  virtual void tiled(const std::string& sprite, int frame, double x, double y) = 0;

  virtual double textWidth(const std::string& font, const std::string& text) = 0;
  virtual double textHeight(const std::string& font, const std::string& text) = 0;
  virtual int fontPointSize(const std::string& font) = 0;
  // Builds a proportional font from a glyph sprite (frame i is character first + i).
  virtual std::string addSpriteFont(const std::string& sprite, int firstChar, int separation) = 0;

  // Loads a picture file of the asset folder: origin top-left, every pixel of
  // its bottom-left pixel's colour transparent, smoothed edges. -1 if missing.
  virtual int loadPicture(const std::string& assetFile) = 0;
  virtual void freePicture(int handle) = 0;
  virtual bool pictureExists(int handle) const = 0;
  // Releases the sprite textures the renderer caches; they reload on use.
  virtual void flushTextureCache() = 0;

  // Set by the engine around its draw phases.
  virtual void beginFrame(Color clear) = 0;
  virtual void setView(const View& view) = 0;   // room phase
  // Around a run of still instances (Instance::still): what they draw may be
  // kept and shown again while it stays the same.
  virtual void beginStill() {}
  virtual void endStill() {}
  virtual void setScreenSpace() = 0;            // screen phase (port pixels)
  virtual void endFrame() = 0;
  // Saves the port as a PNG file; false on failure.
  virtual bool screenshot(const std::string& path) = 0;
};

// One call the recording layer kept (tests ask what was shown).
struct DrawCall {
  enum Kind { Sprite, Text, Rect, Picture, Tiled } kind = Sprite;
  std::string name;   // sprite name, or the text
  std::string font;
  int frame = 0;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  double xscale = 1, yscale = 1, angle = 0;
  Color color = kWhite;
  bool outline = false;
  double radius = 0;    // a rectangle's corners
  bool screen = false;  // drawn in the screen phase
};

// ---- input ------------------------------------------------------------------

struct TouchPoint {
  bool down = false;      // held
  bool pressed = false;   // went down in this frame
  bool released = false;  // went up in this frame
  double x = 0, y = 0;    // port pixels
};

// What the platform read for one frame.
struct InputState {
  TouchPoint touch[2];    // first finger (or mouse), second finger
  int wheel = 0;          // +1 up, -1 down
  bool backKey = false;   // Backspace (a phone's Back key arrives as Backspace)
  bool upReleased = false, downReleased = false, spaceReleased = false;
  bool enterPressed = false, escapePressed = false;
  std::string typed;      // text typed in this frame (for text input dialogs)
  // The app is not in front (window minimised or hidden, page hidden): the
  // game stands still, its sounds held, until it is back (Game::frame).
  bool background = false;
  bool appPaused = false; // set by the engine: the app was in the background until this frame
  bool quit = false;      // the window was closed
};

// ---- sound ------------------------------------------------------------------

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void play(const std::string& name, bool loop = false) = 0;
  virtual void stop(const std::string& name) = 0;
  virtual bool playing(const std::string& name) const = 0;
  // The background tune (sounds/NAME.ogg), looping: asking for the tune that
  // plays already lets it play on, another one takes over, "" ends the music.
  virtual void music(const std::string& name) = 0;
  // The room's ambience (sounds/NAME.ogg) under the tune, looping, alike.
  virtual void ambience(const std::string& name) = 0;
  // Holds every sound where it is (true), or lets them play on from there (false).
  virtual void setPaused(bool paused) = 0;
};

// ---- files ------------------------------------------------------------------

// An INI file of the storage folder, read whole on open and written whole on
// close (a new file renamed over the old, so a crash keeps the previous one;
// in the background, so that the frame loop never waits for the disk).
class IniFile {
 public:
  virtual ~IniFile() = default;
  virtual double readNumber(const std::string& section, const std::string& key, double def) = 0;
  virtual std::string readText(const std::string& section, const std::string& key, const std::string& def) = 0;
  virtual void writeNumber(const std::string& section, const std::string& key, double value) = 0;
  virtual void writeText(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual bool keyExists(const std::string& section, const std::string& key) = 0;
  // Commits the changes; false when they could not be (Files::flush tells
  // of a background write that failed).
  virtual bool close() = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual std::string assetDir() const = 0;
  virtual std::string storageDir() const = 0;
  virtual bool assetExists(const std::string& name) const = 0;
  virtual bool storageExists(const std::string& name) const = 0;
  virtual bool storageDelete(const std::string& name) = 0;
  virtual std::unique_ptr<IniFile> openIni(const std::string& name) = 0;
  // Waits until every file written is on disk; false when a write failed.
  virtual bool flush() { return true; }
  // Why progress is not being saved (the latest write of a storage file
  // failed: "the disk is full"); empty while the latest writes worked.
  virtual std::string saveProblem() const { return {}; }
};

// ---- web --------------------------------------------------------------------

// Asynchronous HTTP; each call returns an id at once, the answer arrives later
// as a web result (or, for pictures, an image loaded event). Never blocks.
// An answer longer than its limit fails; one that takes longer than the
// timeout fails too.
class Web {
 public:
  static constexpr size_t kMaxTextBytes = 1 << 20;
  static constexpr size_t kMaxPictureBytes = 8 << 20;
  static constexpr long kTimeoutMs = 10000;
  virtual ~Web() = default;
  virtual int postForm(const std::string& url, const std::string& body) = 0;
  virtual int get(const std::string& url) = 0;
  // Loads a picture from a URL; the id is also its picture handle for Draw.
  virtual int loadPicture(const std::string& url) = 0;
  virtual void poll(std::vector<WebResult>& results, std::vector<ImageLoaded>& images) = 0;
  virtual int pending() const = 0;
};

// ---- dialogs ----------------------------------------------------------------

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Blocks the frame loop until answered; true for Yes.
  virtual bool askModal(const std::string& question) = 0;
  // Drawn by the game over the room; the answer comes as a dialog result.
  virtual int askAsync(const std::string& question) = 0;
  virtual int inputAsync(const std::string& prompt, const std::string& defaultText) = 0;
  virtual bool open() const = 0;
  // Frame hooks: input (true when the dialog took it), screen drawing, results.
  virtual bool handleInput(const InputState& in) = 0;
  virtual void draw(Draw& draw) = 0;
  virtual void poll(std::vector<DialogResult>& results) = 0;
};

// ---- ad network -------------------------------------------------------------

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void initialise(const std::string& publisherId, int mode) = 0;
  virtual void loadInterstitial() = 0;
  virtual void loadVideo() = 0;
  virtual void loadRewarded() = 0;
  virtual bool interstitialReady() = 0;
  virtual bool videoReady() = 0;
  virtual bool rewardedReady() = 0;
  virtual void showInterstitial() = 0;
  virtual void showVideo() = 0;
  virtual void showRewarded() = 0;
  virtual void addBanner(int position) = 0;
  virtual void removeBanner() = 0;
  virtual void resumeFix() = 0;
  // Frame hooks: input (true while a full-screen ad takes it), drawing, events.
  virtual bool handleInput(const InputState& in) = 0;
  virtual void update() = 0;
  virtual void draw(Draw& draw) = 0;
  virtual void poll(std::vector<AdEvent>& events) = 0;
};

// ---- device, random, debug log ----------------------------------------------

class Device {
 public:
  virtual ~Device() = default;
  // Opens a store or web address; only http, https, market, amzn and itms-apps
  // addresses are opened, anything else is ignored (returns false).
  virtual bool openUrl(const std::string& url) = 0;
  virtual bool isIos() const = 0;
  // The addresses openUrl opens: printable, of those schemes (rules::isOpenable).
  static bool openable(const std::string& url);
};

class Random {
 public:
  explicit Random(unsigned seed) : gen_(seed) {}
  void seed(unsigned seed) { gen_.seed(seed); }
  // Reseeds from an unpredictable source, unless a fixed seed was given.
  void randomize();
  void setFixedSeed(unsigned seed) { fixed_ = true; fixedSeed_ = seed; gen_.seed(seed); }
  // Every draw below is the game's own over the standard engine, so that a
  // seed gives the same numbers on every platform (the standard library's
  // distributions and shuffle differ from one library to the next).
  // Uniform integer in [lo, hi] (lo when hi < lo).
  long long range(long long lo, long long hi);
  // A uniformly random order: from the back, each element swapped with one
  // drawn from those up to it.
  template <class It>
  void shuffle(It first, It last) {
    for (auto n = last - first; n > 1; --n) std::iter_swap(first + (n - 1), first + range(0, n - 1));
  }
  // True with probability p.
  bool chance(double p);

 private:
  std::mt19937_64 gen_;
  bool fixed_ = false;
  unsigned fixedSeed_ = 0;
  unsigned reseeds_ = 0;
};

class DebugLog {
 public:
  void line(const std::string& text);
  const std::vector<std::string>& lines() const { return lines_; }
  bool echo = false;  // also print to standard error

 private:
  std::vector<std::string> lines_;
};

// Settings a run may override (defaults from the build settings).
struct Settings {
  std::string leaderboardUrl;
  std::string promoUrl;
  long long idFactor = 1;
  std::string publisherId;
  bool isIos = false;
};

// The set of services one game runs with. The engine gives each one left
// null its null service (runtime/NullServices.h).
struct Services {
  Draw* draw = nullptr;
  Sound* sound = nullptr;
  Files* files = nullptr;
  Web* web = nullptr;
  Dialogs* dialogs = nullptr;
  AdNetwork* ads = nullptr;
  Device* device = nullptr;
  Random* random = nullptr;
  DebugLog* log = nullptr;
  Settings settings;
};

}  // namespace hog
