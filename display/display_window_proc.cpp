// The window procedure: the close request, the commands of the window's menu
// (display_menu.cpp), and in fullscreen the activation that lets frames be
// drawn.
#include "display/display.h"
#include "display/display_internal.h"
#include "display/display_menu.h"

namespace {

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
      if (DisplayMenuRun(window, wParam)) return 0;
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
