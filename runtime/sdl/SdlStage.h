// What the desktop window and the browser's canvas share: SDL started with
// its fonts (and its audio when asked), the window and renderer that each
// platform makes its own way, and over the renderer the game's drawing and
// sound. It ends them in the reverse order of their making.
#pragma once

#include <memory>
#include <string>

#include "runtime/PortDraw.h"
#include "runtime/Sprites.h"
#include "runtime/sdl/SdlDraw.h"
#include "runtime/sdl/SdlSound.h"

struct SDL_Window;
struct SDL_Renderer;

namespace hog::sdl {

struct SdlStage {
  SdlStage() = default;
  ~SdlStage();
  SdlStage(const SdlStage&) = delete;
  SdlStage& operator=(const SdlStage&) = delete;

  // SDL's video and events, its fonts, and its audio when asked: what
  // failed, or nothing.
  std::string start(bool withAudio);
  // The game's drawing and sound over the renderer made: what failed, or nothing.
  std::string drawWith(const std::string& assetDir, Sprites& sprites);

  bool sdl = false, ttf = false, audio = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDraw> backend;
  std::unique_ptr<PortDraw> draw;
  std::unique_ptr<SdlSound> sound;
};

}  // namespace hog::sdl
