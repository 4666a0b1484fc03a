// The window procedure: the close request, the zoom and save commands of the
// system menu, and in fullscreen the activation that lets frames be drawn.
#include <cstdio>

#include "display/display.h"
#include "display/display_internal.h"
#include "image/picture_save.h"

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

// The picture as the program made it (not the stretched window), written
// between two passes; a failure is said and the program goes on.
void SavePicture() {
  const DisplayState& s = displayState;
  if (!displayPicture) {
    std::fprintf(stderr, "Mozeria: there is no picture to save yet\n");
    return;
  }
  ImageSavePicture(displayPicture, s.imageWidth, s.imageHeight);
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
      if ((wParam & 0xFFFFFFF0u) == kSavePictureCommand) {
        SavePicture();
        return 0;
      }
      if (DisplayOutputCommand(wParam)) return 0;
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
