// A window's new title, on its SDL window (which the window manager shows).
#include "core/device.h"
#include "real/real_internal.h"

void device::RetitleNativeWindow(HWND window, const char* title) {
  if (SDL_Window* sdl = real::WindowSdl(window)) SDL_SetWindowTitle(sdl, title);
}
