// Zoom: the factor (the command's low three bits) multiplies the outer size
// recorded at open, frame included, and the window is centred on the screen.
// A window manager that places windows itself (a Wayland compositor's, say)
// may leave it elsewhere, seen as a position other than the one asked for:
// the window is then kept on the screen, inside the work area, moved there
// if the window manager lets it, else made no larger than reaches the work
// area's far edges from where it is.
#include <algorithm>

#include "display/display.h"
#include "display/display_internal.h"

namespace {

bool SamePlace(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top; }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// One side of a window, from start to end, inside that side of the work
// area: as far in as it fits, cut to the work area when larger.
void Inside(LONG* start, LONG* end, LONG areaStart, LONG areaEnd) {
  const LONG size = std::min(*end - *start, areaEnd - areaStart);
  *start = std::max(areaStart, std::min(*start, areaEnd - size));
  *end = *start + size;
}

void KeepOnScreen(HWND window, RECT given) {
  RECT area{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return;
  RECT inside = given;
  Inside(&inside.left, &inside.right, area.left, area.right);
  Inside(&inside.top, &inside.bottom, area.top, area.bottom);
  if (SamePlace(inside, given) && Width(inside) == Width(given) && Height(inside) == Height(given)) return;
  SetWindowPos(window, nullptr, inside.left, inside.top, Width(inside), Height(inside), SWP_NOZORDER);
  if (!GetWindowRect(window, &given) || SamePlace(given, inside)) return;
  // Not moved this time either: where it stays, no farther than the work area.
  const LONG width = std::min(Width(given), area.right - given.left);
  const LONG height = std::min(Height(given), area.bottom - given.top);
  if (width > 0 && height > 0 && (width < Width(given) || height < Height(given)))
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
}

}  // namespace

void DisplayZoom(HWND window, WPARAM command) {
  DisplayFullScreenLeave(window);
  const DisplayState& s = displayState;
  const int32_t factor = (int32_t)(command & 7);
  const int32_t width = s.outerWidth * factor;
  const int32_t height = s.outerHeight * factor;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) >> 1;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) >> 1;
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
  RECT given{};
  if (GetWindowRect(window, &given) && (given.left != x || given.top != y)) KeepOnScreen(window, given);
}
