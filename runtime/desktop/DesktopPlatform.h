// The desktop's platform: SDL (window or offscreen renderer), the real
// services over it (drawing, sound, files, web, device), the game's dialog
// layer with the blocking question's loop, and the frame's input (see
// PointerInput.h for the mouse stand-in for a second finger). The session
// (app/Session.h) builds the game on it.
#pragma once

#include <memory>
#include <string>

#include "runtime/DialogLayer.h"
#include "runtime/Platform.h"
#include "runtime/PortDraw.h"
#include "runtime/Services.h"
#include "runtime/Sprites.h"
#include "runtime/desktop/CurlWeb.h"
#include "runtime/desktop/DesktopDevice.h"
#include "runtime/sdl/Files.h"
#include "runtime/sdl/PointerInput.h"
#include "runtime/sdl/SdlStage.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace hog::desktop {

struct DesktopOptions {
  bool headless = false;        // offscreen renderer, no window
  bool audio = true;            // open an audio device (headless: SDL's dummy one)
  std::string assetDir;         // empty: the build's asset folder
  std::string storageDir;       // empty: $XDG_DATA_HOME/hog-hidden-objects (or ~/.local/share/...)
  bool isIos = false;           // the device says it is an iOS one
  int windowScale = 1;          // initial window size 960x640 * scale (resizable, letterboxed)
  // The game's own assets must all be there: the sprite index, every sheet
  // it names and every font, each whole; else the platform does not start
  // (no window opens) and its error names the file.
  bool requireAssets = false;
};

// The player's storage folder when none is given.
std::string defaultStorageDir();

// The game's asset folder as found from the program's own place, wherever it
// is started from: installed (BIN/../share/hog) or in the build tree
// (assets/ beside the program); empty when neither holds the game's rooms.
std::string assetsBesideProgram();

class DesktopPlatform : public Platform {
 public:
  explicit DesktopPlatform(const DesktopOptions& options);

  Sprites& sprites() override { return sprites_; }
  PortDraw& draw() override { return *stage_.draw; }  // the game's drawing, over the SDL backend
  sdl::SdlDraw& sdlDraw() { return *stage_.backend; }
  sdl::SdlSound& sound() override { return *stage_.sound; }
  sdl::StorageFiles& files() override { return *files_; }
  CurlWeb& web() override { return *web_; }
  // Window: the blocking question in a loop of its own (runModal). Headless:
  // no loop; a test answers through the layer.
  DialogLayer& dialogs() override { return dialogs_; }
  DesktopDevice& device() override { return *device_; }
  void reportTo(std::function<void(const std::string&)> report) override;

  // Window: reads the frame's SDL events into `in`. Headless: leaves `in` as given.
  void pollInput(InputState& in) override;
  // Window: the port letterboxed into the window. Headless: nothing.
  void present() override;
  // Window: paces to 60 frames a second. Headless: nothing.
  void waitForNextFrame();

  // Gives back what can be made again: the sheets' textures and decoded pixels
  // (on the system's low-memory warning).
  void releaseMemory();

  // Port pixels of a window position (the letterbox undone).
  void windowToPort(int wx, int wy, double& px, double& py) const;

  // Window: full screen at the desktop's resolution, or back to the window
  // (F11 and Alt+Enter toggle it). Headless: always false.
  bool fullscreen() const;
  void setFullscreen(bool on);
  SDL_Window* window() const { return stage_.window; }

  // Window only: shows the question over the last frame and waits for the
  // player's answer (true for Yes); closing the window answers No.
  bool runModal(const std::string& question);

 private:
  void handleEvent(const SDL_Event& e, InputState& in);
  static bool togglesFullscreen(const SDL_KeyboardEvent& key);
  void setWindowIcon();  // the game's icon of the asset folder
  void fitPort();        // the port's scale for the window's size

  DesktopOptions options_;
  Sprites sprites_;
  sdl::SdlStage stage_;
  std::unique_ptr<sdl::StorageFiles> files_;
  std::unique_ptr<CurlWeb> web_;
  std::unique_ptr<DesktopDevice> device_;
  DialogLayer dialogs_;

  sdl::PointerInput pointer_;
  bool quitPending_ = false;
  // Why the app is not in front: the window minimised or hidden, or (on a
  // phone) the system sent it to the background.
  bool minimised_ = false, hidden_ = false, appInBackground_ = false;
  unsigned long long nextFrameAt_ = 0;
};

}  // namespace hog::desktop
