/*
 * Brings SDL up and down in order: start() first, then drawWith() once the caller has set
 * renderer, since the drawing is built over it.
 */
#include "runtime/sdl/SdlStage.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace hog::sdl {

std::string SdlStage::start(bool withAudio) {
  sdl = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!sdl) return std::string("SDL could not start: ") + SDL_GetError();
  ttf = TTF_Init() == 0;
  audio = withAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return {};
}

std::string SdlStage::drawWith(const std::string& assetDir, Sprites& sprites) {
  backend = std::make_unique<SdlDraw>(renderer, assetDir, sprites);
  const std::string failed = backend->ok() ? std::string() : std::string("no port texture: ") + SDL_GetError();
  draw = std::make_unique<PortDraw>(*backend, sprites);
  sound = std::make_unique<SdlSound>(assetDir, audio);
  return failed;
}

SdlStage::~SdlStage() {
  // Sound, drawing and backend go first, while the renderer and SDL they were built on still
  // exist.
  sound.reset();
  draw.reset();
  backend.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (ttf) TTF_Quit();
  if (sdl) SDL_Quit();
}

}  // namespace hog::sdl
