// SDL's video subsystem, started on first use.
#include "display_real.h"

bool real::VideoReady() {
  static int state = 0;  // 0 not tried, 1 up, -1 failed
  if (state) return state > 0;
  // Our menu, frame and screen saver work through X; under Wayland that is
  // XWayland. Without an X display there is no display at all.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The window surface must be the screen's own format (at X depth 16 that is
  // 5-6-5), not an OpenGL texture in 32 bits.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The program switches the saver itself, and must be able to turn it back on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Ctrl+C and the like keep their usual effect: the program never reads SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  state = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : -1;
  return state > 0;
}
