// The desktop's full screen, as a Win32 program reaches it: the frame styles
// taken off the window and the window placed over the whole screen, the
// place it had kept to give back. The platform makes such a window the
// desktop's full screen (over the panels, no change of display mode). The
// picture keeps its shape there, centred, black beside it.
#include "display/display.h"
#include "display/display_internal.h"

namespace {

constexpr LONG kFrameStyles = (LONG)(WS_CAPTION | WS_THICKFRAME);

void Enter(HWND window) {
  DisplayState& s = displayState;
  if (!GetWindowRect(window, &s.windowedPlace)) return;
  s.fullScreen = 1;
  // The system menu stays: the window's menu still opens in full screen.
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~kFrameStyles);
  SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_FRAMECHANGED);
}

}  // namespace

bool DisplayIsFullScreen() { return displayState.fullScreen != 0; }

void DisplayFullScreenToggle(HWND window, WPARAM) {
  if (displayState.fullScreen)
    DisplayFullScreenLeave(window);
  else
    Enter(window);
}

void DisplayFullScreenLeave(HWND window) {
  DisplayState& s = displayState;
  if (!s.fullScreen) return;
  s.fullScreen = 0;
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | kFrameStyles);
  const RECT& r = s.windowedPlace;
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_FRAMECHANGED);
}

RECT DisplayPictureRect(const RECT& client) {
  const DisplayState& s = displayState;
  if (!s.fullScreen || s.imageWidth <= 0 || s.imageHeight <= 0) return client;
  const int64_t width = client.right - client.left, height = client.bottom - client.top;
  int64_t w = width, h = height;
  if (width * s.imageHeight > height * s.imageWidth)
    w = height * s.imageWidth / s.imageHeight;  // black left and right
  else
    h = width * s.imageHeight / s.imageWidth;  // black above and below
  const LONG left = client.left + (LONG)((width - w) / 2), top = client.top + (LONG)((height - h) / 2);
  return RECT{left, top, left + (LONG)w, top + (LONG)h};
}

// At each paint only: the bars stay on the window surface between frames,
// and each frame draws the picture alone. A paint comes when the window's
// surface was replaced, so the surface gets its memory back first.
void DisplayPaintBars() {
  const DisplayState& s = displayState;
  if (!s.primary || !s.fullScreen) return;
  s.primary->Restore();
  const RECT c = DisplayClientOnScreen(), p = DisplayPictureRect(c);
  RECT bars[] = {{c.left, c.top, c.right, p.top},
                 {c.left, p.bottom, c.right, c.bottom},
                 {c.left, p.top, p.left, p.bottom},
                 {p.right, p.top, c.right, p.bottom}};
  DDBLTFX black{};
  black.dwSize = DDBLTFX_SIZE;
  black.dwFillColor = 0;  // black in every RGB format
  for (RECT& bar : bars)
    if (bar.left < bar.right && bar.top < bar.bottom)
      s.primary->Blt(&bar, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &black);
}
