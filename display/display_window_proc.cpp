// The window procedure: the close request, the zoom commands of the system
// menu, and in fullscreen the activation that lets frames be drawn.
#include "display/display.h"
#include "display/display_internal.h"

namespace {

// The factor multiplies the outer size recorded at open, frame included.
void Zoom(HWND window, int32_t factor) {
  const DisplayState& s = displayState;
  const int32_t width = s.outerWidth * factor;
  const int32_t height = s.outerHeight * factor;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) >> 1;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) >> 1;
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

LRESULT WindowedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (displayState.primary) DisplayPresent();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      quitFlag = 1;  // the main loop ends and closes the display
      return 0;
    case WM_KEYDOWN:
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFFFFFF0u) == kDisplayZoomCommand) {
        Zoom(window, (int32_t)(wParam & 7));
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT FullscreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 0;
    case WM_ACTIVATEAPP:
      displayState.appActive = (int)wParam;
      return 0;
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return 0;
    case WM_KEYDOWN:
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT DisplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return displayState.windowed ? WindowedProc(window, message, wParam, lParam)
                               : FullscreenProc(window, message, wParam, lParam);
}
