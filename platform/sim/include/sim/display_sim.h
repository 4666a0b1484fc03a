// Controls and views of the simulated display platform: the screen, the
// windows and their messages, "ddraw.dll" and its objects, the screen saver.
// What the calls do is the platform core's, the same that the real program
// runs; the simulated device adds memory, this screen and these views.
// Every failure point of the display can be switched with sim::Fail (sim.h)
// under the call's name; CreateSurface also answers to a name per kind of
// surface, so that one of several creations can be made to fail:
//   "LoadLibraryA" "GetProcAddress" "DirectDrawCreate" "RegisterClassA"
//   "CreateWindowExA" "SetCooperativeLevel" "SetDisplayMode"
//   "CreateSurface" "CreateSurface:primary" "CreateSurface:offscreen"
//   "CreateSurface:chain2" "CreateSurface:chain1" (flipping chains by back
//   buffer count) "GetAttachedSurface" "CreateClipper" "SetHWnd" "SetClipper"
//   "GetPixelFormat" "Lock" "Unlock" "Restore" "IsLost" "Blt" "Flip"
//   "GetClipList" "MsgWaitForMultipleObjects"
// A switched "DirectDrawCreate" also sets the last error that
// sim::SetFailureError names for it.
// Defaults (also after sim::Reset): a 1920 x 1080 screen in 32-bit
// 0xFF0000/0xFF00/0xFF, the whole screen as the work area, "ddraw.dll"
// present, a window frame of 8, 31, 8, 8, a window manager that honours
// every move, rows padded by 64 bytes, the screen saver active. Nothing here
// allocates once the screen and the surfaces exist.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"

namespace sim {

struct PixelFormat {
  uint32_t flags;  // DDPF_RGB, or DDPF_PALETTEINDEXED8
  uint32_t bitCount;
  uint32_t redMask, greenMask, blueMask;
};
PixelFormat RgbFormat(uint32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
PixelFormat PaletteFormat();  // 8 bits per pixel, no DDPF_RGB

struct DisplayMode {
  int width, height;
  PixelFormat format;  // SetDisplayMode matches its bit count
};

// sim::Reset forgets every window, class, message and DirectDraw object and
// brings back the defaults; the display module's own record is not touched.

// ---- Settings ------------------------------------------------------------
void SetScreen(int width, int height, const PixelFormat& format);
// What AdjustWindowRect adds around the client area of a WS_OVERLAPPEDWINDOW.
void SetWindowFrame(int left, int top, int right, int bottom);
// The screen less the desktop's panels (SPI_GETWORKAREA), until the reset.
void SetWorkArea(int left, int top, int right, int bottom);
// What the window manager does with a move asked for once a window exists:
// honours it; ignores it, as a compositor that places windows itself does;
// or moves the window only as far as keeps it inside the work area (from
// the work area's corner when it is larger). The core hears where the window
// went, as from a real device.
enum WindowManager { kMovesHonoured, kMovesIgnored, kMovesKeptInWorkArea };
void SetWindowManager(WindowManager manager);
// Extra bytes after each row of every surface made from now on (lPitch).
void SetPitchPadding(int bytes);
// The modes SetDisplayMode accepts (by default 640 x 480, 800 x 600,
// 1024 x 768 and 1920 x 1080, each at 32, 24 and 16 (5-6-5) bits).
void SetDisplayModes(const DisplayMode* modes, int count);

// ---- Messages ----------------------------------------------------------------
// Queues a message (window null: a message for the thread, which no window
// filter takes). False when the queue is full.
bool PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
int QueueLength();
// Exposure: the window gets a WM_PAINT once nothing else is queued for it,
// until the default handling of WM_PAINT validates it.
void Invalidate(HWND window);
// A user choosing the system menu entry with this text (without its
// shortcut): queues WM_SYSCOMMAND with the entry's id. False when the window
// has no such entry (separators cannot be chosen).
bool ChooseMenuEntry(HWND window, const char* text);

// A key pressed while the window has the keyboard focus (repeat: held down
// and repeating), with these held beside it: WM_KEYDOWN, during which
// GetKeyState tells them. False when the queue is full.
enum HeldKey : unsigned { kShift = 1, kControl = 2, kAlt = 4 };
bool PressKey(HWND window, int virtualKey, unsigned held = 0, bool repeat = false);
// The left button pressed at (x, y) in the client area, the `clicks`th of
// quick clicks there (2: a double click).
bool ClickLeft(HWND window, int x, int y, int clicks = 1);

// A user dragging or resizing the window (or a window manager placing it):
// the platform reports that its client area is now at (clientX, clientY) on
// the screen, clientWidth x clientHeight.
void DragWindow(HWND window, int clientX, int clientY, int clientWidth, int clientHeight);
// The window minimised, unmapped by a window manager or covered whole by
// other windows (obscured), or some of it in sight again: its clipper lists
// no rectangle while obscured, and presents onto it draw nothing.
void ObscureWindow(HWND window, bool obscured);

// A user asking for the window's context menu at (x, y) in its client area
// (a right-click, the Menu key): true when its system menu came up.
bool RequestContextMenu(HWND window, int x, int y);
struct PopupView {
  HWND window;  // null: no menu came up since sim::Reset
  int x, y;
  int entries;  // separators included
};
PopupView LastPopup();

// The platform takes every surface's memory away: Lock, Blt and Flip answer
// DDERR_SURFACELOST and the contents (the screen's too) are scrambled until
// Restore.
void LoseSurfaces();

// ---- Views -------------------------------------------------------------------------
struct MenuEntry {
  UINT_PTR id;
  UINT flags;  // as appended: MF_STRING, or MF_SEPARATOR (no text, never chosen)
  char text[64];
};
struct WindowView {
  bool exists;  // made and not destroyed
  bool visible;
  bool invalid;  // a WM_PAINT is due
  char className[64];
  char title[64];
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;  // outer rectangle on the screen
  bool fullScreen;          // the desktop's full screen
  int menuEntryCount;
  MenuEntry menu[16];  // the system menu, the platform's own "Close" first
};
// Windows made since the last sim::Reset, and the first 32 of them in order
// of creation.
int WindowsMade();
HWND WindowAt(int i);
WindowView ViewWindow(HWND window);

struct ClassView {
  bool registered;
  UINT style;
  WNDPROC proc;
  int cbClsExtra, cbWndExtra;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  const char* menuName;
};
// Every position and size a window was given (at creation and by each
// SetWindowPos), oldest first; the first 256 since sim::Reset are kept.
struct Placement {
  HWND window;
  int x, y, width, height;
};
int PlacementCount();
Placement PlacementAt(int i);

ClassView ViewClass(const char* name);
int ClassesRegistered();
HCURSOR ArrowCursor();     // what LoadCursorA(NULL, IDC_ARROW) gives
HCURSOR CurrentCursor();   // the last SetCursor
bool ScreenSaverActive();
int LibraryLoads();        // "ddraw.dll" loads not yet freed

enum SurfaceKind { kPrimary = 1, kOffscreen = 2, kBackBuffer = 3 };
enum ObjectKind { kDirectDrawObject = 1, kSurfaceObject = 2, kClipperObject = 3 };
// Records of Release: Call{"Release", ObjectKind, SurfaceKind or 0}.

struct SurfaceView {
  bool live;
  int kind;  // SurfaceKind
  int width, height;
  int pitch;  // bytes from one row to the next
  int bytesPerPixel;
  const uint8_t* memory;  // the top row
  bool lost;
  bool locked;
  IDirectDrawClipper* clipper;
  int backBuffers;  // a flipping primary's chain length
};
SurfaceView ViewSurface(IDirectDrawSurface* surface);
bool DirectDrawLive(IDirectDraw* directDraw);
bool ClipperLive(IDirectDrawClipper* clipper);
HWND ClipperWindow(IDirectDrawClipper* clipper);
struct LiveObjects {
  int directDraws, surfaces, clippers;
};
LiveObjects CountLiveObjects();
DWORD CooperativeLevel();  // of the last DirectDraw object made, 0 before any

struct ScreenView {
  int width, height;
  int pitch;
  int bytesPerPixel;
  PixelFormat format;
  const uint8_t* pixels;  // what is on the screen, top row first
};
ScreenView ViewScreen();

struct BlitView {
  RECT dest, source;  // as asked for
  RECT drawn;         // the part of dest that was written (clipped)
  bool toPrimary;
};
int BlitCount();  // blits that reached a surface since sim::Reset
BlitView LastBlit();
// What the last present onto a primary was told had been written of its
// source since the one before (the source's locks): the whole, or these
// rectangles in the source's coordinates. The screen gets the whole blit
// all the same.
struct PresentedAreas {
  bool whole;
  int count;
  RECT areas[64];
};
PresentedAreas LastPresentedAreas();
int FlipCount();

}  // namespace sim
