// What a device owes the core's windows, messages and menus (user32_*.cpp):
// a native window that follows each of the core's windows, the native events
// pumped into the core (core_user32.h), the frame a window manager puts
// round a window, the screen's size, the cursor, the system menu shown, and
// the screen saver. The core keeps every window's record and every rule;
// the device only carries them out.
#pragma once

#include "platform/win32.h"

namespace device {

struct Frame {
  int left, top, right, bottom;
};
// What the window manager adds around a framed window's client area; zero
// without one.
Frame WindowFrame();
// The screen's size in pixels; false when there is no screen to ask (the
// last error then says why).
bool ScreenSize(int* width, int* height);

// ---- Native windows ------------------------------------------------------------
// Each gets the window's outer rectangle as the core keeps it (x, y, width,
// height, sizes never negative) and the frame round its client area. A
// device that ends up with another position or size than asked (it has
// limits of its own, or the window manager decides) reports what it has
// through core::WindowPlaced.
//
// A new native window, hidden; false when none can be made.
bool CreateNativeWindow(HWND window, const char* title, DWORD style, int x, int y, int width,
                        int height, const Frame& frame);
// The window moved (move) and/or was resized (size).
void PlaceNativeWindow(HWND window, int x, int y, int width, int height, const Frame& frame,
                       bool move, bool size);
// ShowWindow's command (SW_*), for a native window to carry out.
void ShowNativeWindow(HWND window, int command);
void DestroyNativeWindow(HWND window);

// Brings the native events in: PeekMessageA calls it before it looks at the
// queue, and the device reports what they mean to the core.
void PumpEvents();
// A message's time stamp, in milliseconds.
DWORD MessageTime();

// ---- Cursor ----------------------------------------------------------------------
// Shows the system arrow (arrow) or no cursor at all; false while nothing
// can be shown yet (no display), so that the core asks again.
bool ShowCursor(bool arrow);

// ---- The system menu --------------------------------------------------------------
struct MenuEntry {
  UINT_PTR id;
  UINT flags;     // as appended: MF_STRING, or MF_SEPARATOR (no text)
  char text[64];
};
// Shows the window's system menu at (x, y) in its client coordinates and
// returns; a choice comes back later, posted to the core as WM_SYSCOMMAND
// with the entry's id.
void PopupMenu(HWND window, const MenuEntry* entries, int count, int x, int y);

// ---- The screen saver --------------------------------------------------------------
// Lets the screen saver (and display power saving) come on, or holds it off;
// false when nothing could be told.
bool SetScreenSaverActive(bool active);

}  // namespace device
