// What the core's windows, messages and menus offer the devices: the reports
// a device makes of its native events, and read-only views of the core's
// records (what the simulated device shows tests).
#pragma once

#include "device_user32.h"
#include "platform/win32.h"

namespace core {

// ---- Reports from the device ---------------------------------------------------
// Queues a message (window null: one for the thread). False when the queue
// is full.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure now; 0 for no window of ours.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Some of the window must be drawn again: WM_PAINT once nothing else is
// queued for it, until the default handling validates it.
void Invalidate(HWND window);
// The platform showed the window itself (for the screen it took, say).
void WindowShown(HWND window);
// Where the window's client area is now on the screen, and its size.
void WindowPlaced(HWND window, int clientX, int clientY, int clientWidth, int clientHeight);
// The user asked for the window's context menu at (x, y), in client
// coordinates (right-click, the Menu key, Shift+F10): a window with a
// system menu shows it. False when the window has none.
bool SystemMenuRequested(HWND window, int x, int y);

// ---- Views of the core's records ----------------------------------------------
constexpr int kMaxMenuEntries = 16;
struct WindowRecord {
  bool live;  // made and not destroyed
  bool visible;
  bool invalid;  // a WM_PAINT is due
  char className[64];
  char title[64];  // as much of it as fits
  DWORD style, exStyle;
  int x, y, width, height;  // the outer rectangle on the screen
  device::Frame frame;      // round the client area: the window manager's for a framed style
  WNDPROC proc;
  UINT classStyle;
  HCURSOR cursor;  // the class's
  bool hasMenu;    // a system menu (WS_SYSMENU), the platform's own "Close" first
  int menuCount;
  device::MenuEntry menu[kMaxMenuEntries];
};
// A window made since the last reset, destroyed or not; null for any other
// handle.
const WindowRecord* WindowOf(HWND window);
// Windows made since the last reset, and the first of them in order.
int WindowsMade();
HWND WindowAt(int i);

const WNDCLASSA* ClassNamed(const char* name);  // null when none is registered
int ClassesRegistered();
int QueueLength();
HCURSOR ArrowCursor();    // what LoadCursorA(NULL, IDC_ARROW) gives
HCURSOR CurrentCursor();  // the last SetCursor
bool ScreenSaverOn();  // the switch as SystemParametersInfoA last set it

// Forgets every window, class and message and the cursor, and sets the
// screen saver active, without telling the device (the simulated
// platform's reset, which resets its own side too).
void ResetUser32();

}  // namespace core
