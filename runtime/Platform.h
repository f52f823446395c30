// The machine under a game, as a video driver is SDL's: one face for the
// desktop (desktop::DesktopPlatform: a window, or offscreen for headless
// runs), the browser (web::BrowserPlatform: a page's canvas) and none
// (NullPlatform, the dummy driver). A platform starts in its constructor
// (error() says why it could not), hands out the services of its machine,
// reads each frame's input and shows each frame drawn. The session core
// (app/SessionCore.h) builds the game on any of them.
#pragma once

#include <functional>
#include <string>

#include "runtime/Services.h"
#include "runtime/Sprites.h"

namespace hog {

class Platform {
 public:
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the platform did not start (a file of the game missing or damaged,
  // no renderer); empty when it did.
  const std::string& error() const { return error_; }

  // The game's sprite library, read from the asset folder.
  virtual Sprites& sprites() = 0;
  virtual Draw& draw() = 0;
  virtual Sound& sound() = 0;
  virtual Files& files() = 0;
  virtual Web& web() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual Device& device() = 0;
  // Where the platform's own lines for the debug log go (a storage file
  // refused, kept aside or cut).
  virtual void reportTo(std::function<void(const std::string& line)> report) = 0;

  // The input of the frame about to run.
  virtual void pollInput(InputState& in) = 0;
  // Shows the frame drawn.
  virtual void present() = 0;

 protected:
  Platform() = default;
  std::string error_;
};

}  // namespace hog
