// Shared by the real display device's files: SDL's video start, our windows
// as SDL windows and as X windows, and the system menu's toolkit.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"

namespace real {

// Starts SDL's video once (with the hints the display needs); false when
// there is no display to talk to, with the last error saying why.
bool VideoReady();

// ---- Windows (windows_sdl.cpp) ------------------------------------------
SDL_Window* WindowSdl(HWND window);  // null for no live window of ours
// Bumped whenever the window's surface must be fetched again (resize, mode);
// the core is told its primary surfaces are lost.
unsigned WindowSurfaceGeneration(HWND window);
void WindowSurfaceLost(HWND window);
// Tells the core where SDL has the window now, after SDL moved or resized it.
void WindowReport(HWND window);

// The largest client area a window of ours asks for (announced to the window
// manager as its maximum size), and the most a window surface may take. SDL
// counts a surface's bytes in an int, so a window much larger wraps that
// count: its surface is not asked for until the window is small enough.
constexpr int kMaxWindowSide = 8192;
constexpr int64_t kMaxSurfaceBytes = (int64_t)kMaxWindowSide * kMaxWindowSide * 4;

// ---- Our windows on the X server (window_x11.cpp) -------------------------------
// Starts watching the X window of an SDL window for its destruction by
// another client; its X id, or 0.
unsigned long WatchXWindow(SDL_Window* sdl);
void ForgetXWindow(unsigned long id);
// True once the window was destroyed by another client.
bool XWindowGone(unsigned long id);
// Every system event SDL hands on (they carry the window's DestroyNotify).
void NoteSystemEvent(const SDL_SysWMmsg* message);
// Puts our X error handler back on top after a toolkit installed its own.
void KeepXErrorHandler();
// The pixel format of the screen the window is on (its default visual), for
// screens SDL has no name for (8-bit palette, 30-bit colour); false when it
// cannot be read.
bool ScreenVisualFormat(HWND window, DDPIXELFORMAT* format);

// ---- The program's class and icon on a new window (program_identity_sdl.cpp) ----
void SetProgramIdentity(SDL_Window* window);

// ---- The system menu (system_menu_gtk.cpp) ------------------------------------
// Runs the menu toolkit's pending work; called from the event pump.
void SystemMenuPump();
void SystemMenuForget(HWND window);  // the window is going away

}  // namespace real
