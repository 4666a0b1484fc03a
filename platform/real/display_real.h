// Shared by the real display files: SDL's video start, our windows as SDL
// windows, the frame a window manager adds, the system menu popup, and the
// built-in "DirectDrawCreate".
#pragma once

#include <SDL.h>

#include "platform/ddraw.h"
#include "platform/win32.h"

namespace real {

// Starts SDL's video once (with the hints the display needs); false when
// there is no display to talk to.
bool VideoReady();

// ---- Windows (user32_sdl.cpp) ------------------------------------------
SDL_Window* WindowSdl(HWND window);  // null for no live window of ours
HWND WindowFromSdlId(Uint32 id);
// Bumped whenever the window's surface must be fetched again (resize, mode).
unsigned WindowSurfaceGeneration(HWND window);
void WindowSurfaceLost(HWND window);
// The client area's top-left corner on the screen.
bool WindowClientOrigin(HWND window, int* x, int* y);
bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The program's class and icon on a new window (program_identity_sdl.cpp) ----
void SetProgramIdentity(SDL_Window* window);

// ---- The frame (window_frame_x11.cpp) ---------------------------------------
struct Frame {
  int left, top, right, bottom;
};
// What the window manager adds around a framed window's client area; zero
// without a window manager. Asked once, then remembered.
Frame WindowManagerFrame();

// ---- The system menu (system_menu_gtk.cpp) ------------------------------------
// Pops the window's system menu up at (x, y) in its client coordinates.
void SystemMenuPopup(HWND window, int x, int y);
// Runs the menu toolkit's pending work; called from the message pump.
void SystemMenuPump();
void SystemMenuForget(HWND window);  // the window is going away

// ---- "ddraw.dll" (ddraw_sdl.cpp) ------------------------------------------------
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);

}  // namespace real
