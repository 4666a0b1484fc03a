// SDL's video subsystem, started on first use.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "real/real_internal.h"

namespace {

// Why there is no display, in words the user can act on.
DWORD failureCode = 0;
char failureText[256];

void ExplainFailure() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    failureCode = ERROR_ENVVAR_NOT_FOUND;
    std::snprintf(failureText, sizeof failureText, "no X display (DISPLAY is not set)");
  } else if (Display* d = real::XSideOpen(real::kXSideProbe)) {
    real::XSideClose(d);  // the server is there; SDL could not use it
    failureCode = ERROR_GEN_FAILURE;
    std::snprintf(failureText, sizeof failureText, "the X display %s cannot be used: %s", name,
                  SDL_GetError());
  } else {
    failureCode = ERROR_CONNECTION_REFUSED;
    std::snprintf(failureText, sizeof failureText, "cannot connect to the X display %s", name);
  }
}

// Every call that finds no video says why, as a failing platform call does.
bool NoVideo() {
  real::SetLastErrorText(failureCode, failureText);
  return false;
}

}  // namespace

bool real::VideoReady() {
  static int state = 0;  // 0 not tried, 1 up, -1 failed
  if (state) return state > 0 || NoVideo();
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
  if (state < 0) ExplainFailure();
  return state > 0 || NoVideo();
}
