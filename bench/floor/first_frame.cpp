// The floor of the game's start-up: a bare SDL program on the dummy video
// driver that opens a software renderer, draws one frame, prints a line and
// quits, as the headless game does with far more to set up.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 40, 20, 60, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  std::printf("drawn\n");
  std::fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
