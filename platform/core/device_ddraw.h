// What a device owes the core's DirectDraw (ddraw_*.cpp): a display to
// draw on, the memory of every surface (the primary's is the device's own:
// a window's or the screen's), blits that scale, the presents that put a
// picture on the screen, and the display modes. The core keeps the objects,
// their checks, locks, clipping and losses; a device only moves pixels.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

namespace device {

enum SurfaceKind { kPrimary = 1, kOffscreen = 2, kBackBuffer = 3 };

// Whether there is a display for a DirectDraw object; false leaves the last
// error saying why.
bool DisplayReady();

// A surface's memory as it is now. `handle` is the device's own for it.
struct Memory {
  void* handle;
  uint8_t* bits;  // the top row
  int width, height;
  int pitch;  // bytes from one row to the next
  int bytesPerPixel;
  bool windowClient;  // a primary's memory is its window's client area, not the whole screen
};

// What a primary surface for `window` is: its size and the screen's pixel
// format; false when the device cannot tell (no window of its own, no
// screen).
struct Shape {
  int width, height;
  DDPIXELFORMAT format;
};
bool PrimaryShape(HWND window, Shape* shape);
// The primary's memory now; false while the device has none for it (the
// window too large for any, or gone).
bool PrimaryMemory(HWND window, Memory* memory);

// Memory of width x height in the pixel format of `window`'s screen, for an
// offscreen surface or a back buffer; null when there is none to be had.
// Made when the surface is, given up with it: never per frame.
void* MakeBuffer(HWND window, SurfaceKind kind, int width, int height);
void FreeBuffer(void* buffer);
Memory BufferMemory(void* buffer);

// Copies `from` of source, scaled to `to` of dest (each nearest pixel), and
// writes only inside `clip`; `to` and `clip` are in dest's own coordinates,
// `clip` within `to` and within dest's bounds. False when it could not.
bool BlitScaled(const Memory& dest, const Memory& source, const RECT& to, const RECT& from,
                const RECT& clip);
// The same onto the primary of `window`, then shown there.
HRESULT PresentBlit(HWND window, const Memory& dest, const Memory& source, const RECT& to,
                    const RECT& from, const RECT& clip);
// The first of the `count` back buffers shown on the primary (`front`); the
// device may trade the chain's memory round.
HRESULT PresentFlip(HWND window, const Memory& front, void* const* chain, int count);
// Called at the end of every present onto a primary (each Blt onto it, each
// Flip), whatever it returned.
void PresentEnded(HWND window);

// The display modes of `window`'s screen, at most `capacity` of them; -1
// when there is no screen to ask.
struct Mode {
  int width, height;
  int bitsPerPixel;
};
int DisplayModes(HWND window, Mode* modes, int capacity);
// Takes the screen with the window at mode number `index` of that list;
// false when it could not.
bool EnterDisplayMode(HWND window, int index);
// The mode from before the first EnterDisplayMode back.
void LeaveDisplayMode(HWND window);

}  // namespace device
