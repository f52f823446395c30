// The platform with a window (on SDL's dummy video driver, so that no
// display is needed): the app's place in front or in the background as the
// window's events tell it, and full screen by F11 or Alt+Enter with the port
// letterboxed into whatever the window becomes.
#include <SDL.h>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "runtime/desktop/DesktopPlatform.h"
#include "tests/platform/TempDir.h"

namespace hog::test {
namespace {

class WindowPlatform : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    desktop::DesktopOptions options;
    options.audio = false;
    options.assetDir = assets.path();
    options.storageDir = storage.file("data");
    platform = std::make_unique<desktop::DesktopPlatform>(options);
    ASSERT_TRUE(platform->ok()) << platform->error();
  }

  // The input of a frame in which these events came.
  InputState frameWith(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    InputState in;
    platform->pollInput(in);
    return in;
  }
  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  static SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  }

  TempDir assets, storage;
  std::unique_ptr<desktop::DesktopPlatform> platform;
};

TEST_F(WindowPlatform, TellsWhileTheAppIsInTheBackground) {
  struct Step {
    const char* what;
    SDL_Event event;
    bool background;  // after it
  };
  const Step steps[] = {
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {"still minimised", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), false},
      {"another window in front", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false},
      {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), true},
      {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), false},
      {"minimised again", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {"maximised from there", windowEvent(SDL_WINDOWEVENT_MAXIMIZED), false},
      {"sent away by the system", appEvent(SDL_APP_DIDENTERBACKGROUND), true},
      {"back from the system", appEvent(SDL_APP_DIDENTERFOREGROUND), false},
  };
  for (const Step& step : steps) EXPECT_EQ(frameWith({step.event}).background, step.background) << step.what;
  EXPECT_FALSE(frameWith({}).background);

  SDL_HideWindow(platform->window());
  EXPECT_TRUE(frameWith({}).background) << "a real hide";
  SDL_ShowWindow(platform->window());
  EXPECT_FALSE(frameWith({}).background);
}

TEST_F(WindowPlatform, F11AndAltEnterToggleFullScreen) {
  struct Press {
    const char* what;
    SDL_Event key;
    bool fullscreen;  // after it
    bool enter;       // the game sees an Enter
  };
  const Press presses[] = {
      {"F11", key(SDLK_F11), true, false},
      {"F11 held down", key(SDLK_F11, KMOD_NONE, true), true, false},
      {"Enter", key(SDLK_RETURN), true, true},
      {"Alt+Enter", key(SDLK_RETURN, KMOD_LALT), false, false},
      {"Alt+Enter on the keypad", key(SDLK_KP_ENTER, KMOD_RALT), true, false},
      {"F11 again", key(SDLK_F11), false, false},
  };
  EXPECT_FALSE(platform->fullscreen());
  for (const Press& p : presses) {
    const InputState in = frameWith({p.key});
    EXPECT_EQ(platform->fullscreen(), p.fullscreen) << p.what;
    EXPECT_EQ(in.enterPressed, p.enter) << p.what;
  }
}

// In full screen the port fills the screen's width or height, centred, black
// bars on the other sides; window positions map back to the same port pixels.
TEST_F(WindowPlatform, FullScreenLetterboxesThePort) {
  platform->setFullscreen(true);
  frameWith({});
  int w = 0, h = 0;
  SDL_GetWindowSize(platform->window(), &w, &h);
  ASSERT_TRUE(platform->fullscreen());
  ASSERT_NE(w * kPortHeight, h * kPortWidth) << "the dummy screen has another shape than the port";
  const double scale = std::min(static_cast<double>(w) / kPortWidth, static_cast<double>(h) / kPortHeight);
  const double left = (w - kPortWidth * scale) / 2, top = (h - kPortHeight * scale) / 2;

  double px = 0, py = 0;
  platform->windowToPort(w / 2, h / 2, px, py);
  EXPECT_NEAR(px, kPortWidth / 2.0, 1);
  EXPECT_NEAR(py, kPortHeight / 2.0, 1);
  platform->windowToPort(static_cast<int>(left), static_cast<int>(top), px, py);
  EXPECT_NEAR(px, 0, 1.5);
  EXPECT_NEAR(py, 0, 1.5);
  platform->windowToPort(static_cast<int>(left + kPortWidth * scale), static_cast<int>(top + kPortHeight * scale), px,
                         py);
  EXPECT_NEAR(px, kPortWidth, 1.5);
  EXPECT_NEAR(py, kPortHeight, 1.5);

  // A white port on the screen: white inside the box, black in the bars.
  Draw& draw = platform->draw();
  draw.beginFrame(kWhite);
  draw.endFrame();
  platform->present();
  SDL_Surface* screen = SDL_GetWindowSurface(platform->window());
  ASSERT_NE(screen, nullptr);
  const auto shade = [&](int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_LockSurface(screen);
    const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * screen->format->BytesPerPixel, screen->format->BytesPerPixel);
    SDL_UnlockSurface(screen);
    SDL_GetRGB(pixel, screen->format, &r, &g, &b);
    return (r + g + b) / 3;
  };
  const bool barsAboveAndBelow = top > 1;
  const int cx = screen->w / 2, cy = screen->h / 2;
  EXPECT_EQ(shade(cx, cy), 255);
  if (barsAboveAndBelow) {
    EXPECT_EQ(shade(cx, 2), 0);
    EXPECT_EQ(shade(cx, screen->h - 3), 0);
    EXPECT_EQ(shade(2, cy), 255);
  } else {
    EXPECT_EQ(shade(2, cy), 0);
    EXPECT_EQ(shade(screen->w - 3, cy), 0);
    EXPECT_EQ(shade(cx, 2), 255);
  }
}

}  // namespace
}  // namespace hog::test
