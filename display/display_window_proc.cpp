// The window procedure: the close request, the commands of the window's menu
// (display_menu.cpp) chosen there or by their keys, the state the menu shows,
// the double click that toggles the desktop's full screen, and in fullscreen
// mode the activation that lets frames be drawn.
#include "display/display.h"
#include "display/display_internal.h"
#include "display/display_menu.h"

namespace {

LRESULT WindowedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (displayState.primary) {
        DisplayPaintBars();
        DisplayPresent();
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      quitFlag = 1;  // the main loop ends and closes the display
      return 0;
    case WM_KEYDOWN:
      // The menu entries' keys, as accelerators: only this window's keys come
      // here, and a key held down runs its entry once.
      if (!(HIWORD(lParam) & KF_REPEAT)) DisplayMenuShortcut(window, (int)wParam);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // In the picture: in full screen the black beside it is not.
      RECT client{0, 0, 0, 0};
      GetClientRect(window, &client);
      const RECT picture = DisplayPictureRect(client);
      const int x = (SHORT)LOWORD(lParam), y = (SHORT)HIWORD(lParam);
      if (x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom)
        DisplayFullScreenToggle(window, 0);
      return 0;
    }
    case WM_INITMENU:
      DisplayMenuRefresh(reinterpret_cast<HMENU>(wParam));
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
